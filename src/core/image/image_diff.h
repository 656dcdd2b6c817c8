#pragma once

// What changes between two images, in the terms of their views: settings
// old → new, and requests matched by table and Cob-ID as added, removed,
// changed (each field old → new) or moved; a request removed and one added
// that hold the same values are one request renumbered. The review before an update, the
// project's history and `sw48230-cli diff` all say it in these words.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/i18n/message_table.h"
#include "core/image/image_view.h"

namespace sw48230 {

struct ValueChange {
  ImageValue value;
  std::string before;  // empty when only one side holds the value
  std::string after;
  bool operator==(const ValueChange&) const = default;
};

struct RequestChange {
  enum class Kind { Added, Removed, Changed };
  Kind kind = Kind::Changed;
  std::size_t table = 0;  // TableKind::index
  std::string cob_text;
  std::size_t before_row = 0;  // 0 for an added request
  std::size_t after_row = 0;   // 0 for a removed one
  // A request whose order among the others of its table changed. Rows
  // that only shift because others were added or removed before them are
  // not moved.
  bool moved = false;
  // Changed: a request that holds every value it held before under another
  // Cob-ID, this one before; empty otherwise.
  std::string renumbered_from;
  std::vector<ValueChange> changes;  // Changed: the fields that differ
  std::vector<NamedValue> values;    // Added, Removed: what the request holds
};

// An image compared that holds what the builder never writes.
struct ImageProblems {
  std::string name;  // ImageView::name
  std::size_t count = 0;
  bool operator==(const ImageProblems&) const = default;
};

struct ImageDiff {
  // Of the images compared, in their order, those the decoder found
  // problems in: a comparison names none of them, so it says they are there.
  std::vector<ImageProblems> problems;
  bool layouts_differ = false;  // then only what both layouts hold is compared
  std::vector<ValueChange> settings;
  std::vector<RequestChange> requests;  // table by table, in row order
  std::array<std::size_t, Table_Kind_Count> unchanged{};
  // Both of one layout, nothing named differs, and yet the bytes do (a
  // reserved byte, a record past the filled ones).
  bool unnamed_bytes_differ = false;

  bool same() const { return settings.empty() && requests.empty() && !unnamed_bytes_differ; }
  std::size_t count(RequestChange::Kind kind) const;
  std::size_t moved() const;
  std::size_t unchanged_total() const;
};

ImageDiff Compare_Images(const ImageView& before, const ImageView& after);

// The difference, a line per change, indented under "Settings:" and each
// table's heading; "No difference." when there is none. An image with
// problems is said first.
std::string Image_Diff_Text(const ImageDiff& diff, const MessageTable& messages);

// One line: the settings changed and the count of each request change.
std::string Image_Diff_Brief(const ImageDiff& diff, const MessageTable& messages);

// What an image holds when there is nothing to compare it with: its
// settings and the count of requests of each table.
std::string Image_Summary_Text(const ImageView& view, const MessageTable& messages);

// The difference as a JSON object with English keys; "problems" holds each
// image's problems in the decoder's words.
std::string Image_Diff_Json(const ImageDiff& diff, const ImageView& before, const ImageView& after);

}  // namespace sw48230
