/*
 * Compares two image views and renders the result. Compare_Images first cuts both views down to
 * what their layouts share when the layouts differ. It then merges the settings lists into value
 * changes and passes each table to compare_table. There, requests are paired by Cob-ID occurrence,
 * renumbered requests are recognised by identical values, and a longest increasing run of old
 * positions tells moved rows from rows that merely shifted. The resulting ImageDiff, with a
 * message table, is all the text and brief renderers read, while the JSON renderer also reads the
 * two views for their layouts and problems.
 */
#include "core/image/image_diff.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "core/common/failure.h"
#include "core/image/review_messages.h"

namespace sw48230 {
namespace {

// English JSON keys, one per ImageValue, indexed by the enumerator's value, so their order must
// follow the enumeration exactly; a value inserted into the enumeration needs its key inserted at
// the same position.
const char* const Value_Keys[] = {
    "layout",    "can_bit_rate", "can_identifiers", "ip_address", "subnet_mask", "gateway", "port",
    "time_out",  "keep_sockets", "identifier",      "slave_ip",   "slave_port",  "unit_id", "function",
    "data_type", "address",      "quantity",        "poll_time",  "max_error",   "swap",
};
// Ties the key count to the enumeration: it must equal Swap's value plus one, so a value added to
// the enumeration without a key stops the build.
static_assert(std::size(Value_Keys) == static_cast<std::size_t>(ImageValue::Swap) + 1);

const char* value_key(ImageValue value) { return Value_Keys[static_cast<std::size_t>(value)]; }

// The values of `before` and `after` that differ, in the order of the
// enumeration; a value only one side holds counts as changed.
std::vector<ValueChange> changed_values(const std::vector<NamedValue>& before, const std::vector<NamedValue>& after) {
  std::vector<ValueChange> changes;
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    if (a == after.end() || (b != before.end() && b->value < a->value)) {
      changes.push_back({b->value, b->text, {}});
      ++b;
    } else if (b == before.end() || a->value < b->value) {
      changes.push_back({a->value, {}, a->text});
      ++a;
    } else {
      // Present on both sides: reported only when the texts differ.
      if (b->text != a->text) changes.push_back({b->value, b->text, a->text});
      ++b;
      ++a;
    }
  }
  return changes;
}

// Marks which of `sequence` lie on one longest increasing run (not
// necessarily contiguous): the rows that kept their order.
std::vector<bool> on_longest_increasing(const std::vector<std::size_t>& sequence) {
  std::vector<std::size_t> tails;  // index into sequence of the smallest tail of each length
  std::vector<std::size_t> previous(sequence.size(), sequence.size());
  // Patience method. tails[k] holds the index of the smallest value ending a strictly increasing
  // run of length k+1. previous links each element to the one before it in its run, with
  // sequence.size() meaning none.
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                     [&](std::size_t tail, std::size_t value) { return sequence[tail] < value; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> kept(sequence.size(), false);
  // Walks the links back from the end of the longest run; with an empty sequence the loop starts
  // at size and does nothing. For {2, 0, 1, 3} the links give 3 ← 1 ← 0, so positions 1 to 3 are
  // kept and only the 2 at position 0 is marked out of order.
  for (std::size_t i = tails.empty() ? sequence.size() : tails.back(); i < sequence.size(); i = previous[i]) {
    kept[i] = true;
  }
  return kept;
}

// Appends the changes of one table to diff.requests and counts its untouched requests in
// diff.unchanged. View rows start at 1, so a row of 0 can mean absent.
void compare_table(std::size_t table, const std::vector<ViewRequest>& before, const std::vector<ViewRequest>& after,
                   ImageDiff& diff) {
  // The k-th request of a Cob-ID before is matched with its k-th after.
  std::unordered_map<std::uint32_t, std::deque<std::size_t>> waiting;
  // Queues of old positions per Cob-ID, in row order; popping from the front pairs duplicates in
  // order. Before {A, B, A} and after {A, A} pair after 0 with before 0 and after 1 with before 2,
  // leaving B unmatched.
  for (std::size_t i = 0; i < before.size(); ++i) waiting[before[i].cob_id].push_back(i);
  // before.size() is the no-partner sentinel in match and, below, in renumbered.
  std::vector<std::size_t> match(after.size(), before.size());
  std::vector<bool> matched_before(before.size(), false);
  for (std::size_t i = 0; i < after.size(); ++i) {
    auto found = waiting.find(after[i].cob_id);
    if (found == waiting.end() || found->second.empty()) continue;
    match[i] = found->second.front();
    matched_before[match[i]] = true;
    found->second.pop_front();
  }

  std::vector<std::size_t> order;  // before-positions of the matched, in after order
  for (std::size_t m : match) {
    if (m < before.size()) order.push_back(m);
  }
  // Old positions taken in new order. A request on the longest increasing run kept its place
  // relative to the others, so rows that only shift because others were added or removed do not
  // count as moves.
  const std::vector<bool> kept = on_longest_increasing(order);

  // A request left without a partner of its Cob-ID that holds all the
  // values of one on the other side has been renumbered: the first such,
  // in row order.
  std::vector<std::size_t> renumbered(after.size(), before.size());
  // Only after-requests without a Cob-ID partner are tried, against old requests still free,
  // scanning old rows in order. Marking the old one matched keeps it out of the Removed list and
  // from a second pairing. Renumbered pairs are not in order, so they never count as moved.
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (match[i] != before.size()) continue;
    for (std::size_t j = 0; j < before.size(); ++j) {
      if (matched_before[j] || before[j].values != after[i].values) continue;
      renumbered[i] = j;
      matched_before[j] = true;
      break;
    }
  }

  std::vector<RequestChange> changes;
  // Removed entries are pushed first, so after the stable sort a removed request precedes an added
  // or changed one that takes the same row number.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (matched_before[i]) continue;
    changes.push_back(
        {RequestChange::Kind::Removed, table, before[i].cob_text, before[i].row, 0, false, {}, {}, before[i].values});
  }
  std::size_t matched = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (renumbered[i] != before.size()) {
      const ViewRequest& old = before[renumbered[i]];
      changes.push_back({RequestChange::Kind::Changed, table, after[i].cob_text, old.row, after[i].row, false,
                         old.cob_text, {}, {}});
      continue;
    }
    if (match[i] == before.size()) {
      changes.push_back(
          {RequestChange::Kind::Added, table, after[i].cob_text, 0, after[i].row, false, {}, {}, after[i].values});
      continue;
    }
    const ViewRequest& old = before[match[i]];
    // matched counts the Cob-ID pairs seen so far, which indexes kept in the same after order in
    // which order was built; renumbered and added requests must not advance it.
    const bool moved = !kept[matched++];
    std::vector<ValueChange> fields = changed_values(old.values, after[i].values);
    // A pair that stayed in place with equal values adds only to the table's unchanged count.
    if (!moved && fields.empty()) {
      ++diff.unchanged[table];
      continue;
    }
    changes.push_back({RequestChange::Kind::Changed, table, after[i].cob_text, old.row, after[i].row, moved, {},
                       std::move(fields), {}});
  }
  // Removed requests by their old row, the others by their new one.
  std::stable_sort(changes.begin(), changes.end(), [](const RequestChange& x, const RequestChange& y) {
    // after_row is 0 only for removed requests, since view rows start at 1.
    const std::size_t xr = x.after_row != 0 ? x.after_row : x.before_row;
    const std::size_t yr = y.after_row != 0 ? y.after_row : y.before_row;
    return xr < yr;
  });
  // Compare_Images calls this for tables in index order, so diff.requests stays grouped by table.
  // The text rendering relies on that to print each heading once.
  diff.requests.insert(diff.requests.end(), std::make_move_iterator(changes.begin()),
                       std::make_move_iterator(changes.end()));
}

// A message text with its placeholders filled from values in order.
std::string fill(const MessageTable& messages, int index, const std::vector<std::string>& values) {
  return Fill_Placeholders(messages.text(index), values);
}

std::string value_name(const MessageTable& messages, ImageValue value) {
  return messages.text(Image_Value_Name(value));
}

std::string change_text(const MessageTable& messages, const ValueChange& change) {
  return fill(messages, Msg_Review_Change, {value_name(messages, change.value), change.before, change.after});
}

// Joins the Msg_Review_Value text of each value with commas; empty when there are no values.
std::string values_text(const MessageTable& messages, const std::vector<NamedValue>& values) {
  std::string text;
  for (const NamedValue& v : values) {
    if (!text.empty()) text += ", ";
    text += fill(messages, Msg_Review_Value, {value_name(messages, v.value), v.text});
  }
  return text;
}

// A Cob-ID as the tables show it, in decimal, with the hexadecimal the
// device's documents use beside it: "389 (0x185)".
std::string cob_name(const std::string& cob_text) {
  std::uint32_t number = 0;
  const char* begin = cob_text.data() + 2;
  const char* end = cob_text.data() + cob_text.size();
  // Text that does not start with 0x, or has anything after the hexadecimal digits, is returned
  // unchanged, such as the decimal text a view falls back to.
  if (!cob_text.starts_with("0x") || std::from_chars(begin, end, number, 16).ptr != end) return cob_text;
  return std::to_string(number) + " (" + cob_text + ")";
}

int table_heading(std::size_t table) {
  // Every table other than the read requests gets the write heading.
  return table == Read_Requests().index ? Msg_Review_Read_Requests : Msg_Review_Write_Requests;
}

}  // namespace

std::size_t ImageDiff::count(RequestChange::Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(), [kind](const RequestChange& r) { return r.kind == kind; }));
}

std::size_t ImageDiff::moved() const {
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(), [](const RequestChange& r) { return r.moved; }));
}

// Unchanged requests summed over all tables.
std::size_t ImageDiff::unchanged_total() const {
  std::size_t total = 0;
  for (std::size_t n : unchanged) total += n;
  return total;
}

ImageDiff Compare_Images(const ImageView& before, const ImageView& after) {
  ImageDiff diff;
  diff.layouts_differ = before.layout != after.layout;
  const ImageView* b = &before;
  const ImageView* a = &after;
  ImageView common_before;
  ImageView common_after;
  // Different layouts hold different values, so both sides are cut to what both layouts show
  // before anything is compared; otherwise every value of one layout only would appear on one side
  // alone.
  if (diff.layouts_differ) {
    common_before = Common_View(before);
    common_after = Common_View(after);
    b = &common_before;
    a = &common_after;
  }
  diff.settings = changed_values(b->settings, a->settings);
  for (std::size_t table = 0; table < Table_Kind_Count; ++table) {
    compare_table(table, b->tables[table], a->tables[table], diff);
  }
  // Checked on the full bytes only when the layouts match and nothing named differs, so it
  // explains a difference that no other entry shows.
  diff.unnamed_bytes_differ =
      !diff.layouts_differ && diff.settings.empty() && diff.requests.empty() && before.bytes != after.bytes;
  // Problems are reported by count only, the before image first.
  if (!before.problems.empty()) diff.problems.push_back({before.name, before.problems.size()});
  // An image compared with itself is said once.
  const bool itself = before.name == after.name && before.bytes == after.bytes;
  if (!after.problems.empty() && !itself) diff.problems.push_back({after.name, after.problems.size()});
  return diff;
}

std::string Image_Diff_Text(const ImageDiff& diff, const MessageTable& messages) {
  std::string text;
  // Appends one line indented by indent spaces.
  const auto line = [&text](int indent, const std::string& content) {
    text.append(static_cast<std::size_t>(indent), ' ');
    text += content;
    text += '\n';
  };
  for (const ImageProblems& image : diff.problems) {
    line(0, fill(messages, Msg_Review_Image_Problems, {image.name, std::to_string(image.count)}));
  }
  if (diff.layouts_differ) line(0, messages.text(Msg_Review_Layouts_Differ));
  // Problems and a layout difference are said even when nothing else differs.
  if (diff.same()) {
    line(0, messages.text(Msg_Review_No_Difference));
    return text;
  }
  if (!diff.settings.empty()) {
    line(0, messages.text(Msg_Review_Settings));
    for (const ValueChange& change : diff.settings) line(2, change_text(messages, change));
  }
  // Table_Kind_Count is no table's index, so the first request always prints its table heading.
  std::size_t shown_table = Table_Kind_Count;
  for (const RequestChange& r : diff.requests) {
    if (r.table != shown_table) {
      line(0, messages.text(table_heading(r.table)));
      shown_table = r.table;
    }
    switch (r.kind) {
      case RequestChange::Kind::Added:
        line(2, fill(messages, Msg_Review_Added, {cob_name(r.cob_text), values_text(messages, r.values)}));
        break;
      case RequestChange::Kind::Removed:
        line(2, fill(messages, Msg_Review_Removed, {cob_name(r.cob_text), values_text(messages, r.values)}));
        break;
      case RequestChange::Kind::Changed:
        // A changed entry prints up to three lines: the renumbering, the field changes and the
        // move, each only when present.
        if (!r.renumbered_from.empty()) {
          line(2, fill(messages, Msg_Review_Renumbered, {cob_name(r.renumbered_from), cob_name(r.cob_text)}));
        }
        if (!r.changes.empty()) {
          std::string fields;
          for (const ValueChange& change : r.changes) {
            if (!fields.empty()) fields += ", ";
            fields += change_text(messages, change);
          }
          line(2, fill(messages, Msg_Review_Changed, {cob_name(r.cob_text), fields}));
        }
        if (r.moved) {
          line(2, fill(messages, Msg_Review_Moved,
                       {cob_name(r.cob_text), std::to_string(r.before_row), std::to_string(r.after_row)}));
        }
        break;
    }
  }
  if (diff.unnamed_bytes_differ) line(0, messages.text(Msg_Review_Bytes_Differ));
  line(0, fill(messages, Msg_Review_Unchanged, {std::to_string(diff.unchanged_total())}));
  return text;
}

std::string Image_Diff_Brief(const ImageDiff& diff, const MessageTable& messages) {
  if (diff.same()) return messages.text(Msg_Review_Brief_No_Change);
  std::string text;
  for (const ValueChange& change : diff.settings) {
    if (!text.empty()) text += "; ";
    text += change_text(messages, change);
  }
  if (!diff.requests.empty()) {
    if (!text.empty()) text += "; ";
    // The third count takes requests with field changes or a renumbering. A request that only
    // moved counts among the moves alone, while one both changed and moved counts in both.
    text += fill(
        messages, Msg_Review_Brief,
        {std::to_string(diff.count(RequestChange::Kind::Added)),
         std::to_string(diff.count(RequestChange::Kind::Removed)),
         std::to_string(static_cast<std::size_t>(std::count_if(
             diff.requests.begin(), diff.requests.end(),
             [](const RequestChange& r) { return !r.changes.empty() || !r.renumbered_from.empty(); }))),
         std::to_string(diff.moved())});
  }
  // Not the same, yet nothing was listed: only unnamed bytes differ.
  if (text.empty()) text = messages.text(Msg_Review_Bytes_Differ);
  return text;
}

std::string Image_Summary_Text(const ImageView& view, const MessageTable& messages) {
  // Settings are listed value by value, requests only as the counts of the read and write tables.
  std::string text = messages.text(Msg_Review_Settings) + '\n';
  for (const NamedValue& v : view.settings) {
    text += "  " + fill(messages, Msg_Review_Value, {value_name(messages, v.value), v.text}) + '\n';
  }
  text += fill(messages, Msg_Review_Request_Counts,
               {std::to_string(view.tables[Read_Requests().index].size()),
                std::to_string(view.tables[Write_Requests().index].size())}) +
          '\n';
  return text;
}

std::string Image_Diff_Json(const ImageDiff& diff, const ImageView& before, const ImageView& after) {
  using json = nlohmann::ordered_json;
  // Objects keyed by the English Value_Keys; ordered_json keeps the insertion order of the list.
  const auto values_json = [](const std::vector<NamedValue>& values) {
    json object = json::object();
    for (const NamedValue& v : values) object[value_key(v.value)] = v.text;
    return object;
  };
  const auto changes_json = [](const std::vector<ValueChange>& changes) {
    json array = json::array();
    for (const ValueChange& c : changes)
      array.push_back({{"field", value_key(c.value)}, {"before", c.before}, {"after", c.after}});
    return array;
  };
  json requests = json::array();
  for (const RequestChange& r : diff.requests) {
    // Indexed by Kind, so its order must match Added, Removed, Changed.
    static const char* const kinds[] = {"added", "removed", "changed"};
    json entry = {{"table", Table_Kinds()[r.table]->command_name},
                  {"cob_id", r.cob_text},
                  {"change", kinds[static_cast<int>(r.kind)]}};
    // A row of 0 means absent and is left out, so an added entry has no before_row and a removed
    // one no after_row.
    if (r.before_row != 0) entry["before_row"] = r.before_row;
    if (r.after_row != 0) entry["after_row"] = r.after_row;
    // Changed entries carry moved and fields, which may be empty for a pure move or renumbering;
    // added and removed ones carry their values instead.
    if (r.kind == RequestChange::Kind::Changed) {
      if (!r.renumbered_from.empty()) entry["renumbered_from"] = r.renumbered_from;
      entry["moved"] = r.moved;
      entry["fields"] = changes_json(r.changes);
    } else {
      entry["values"] = values_json(r.values);
    }
    requests.push_back(std::move(entry));
  }
  json unchanged = json::object();
  // One count per table, keyed by the table's command name.
  for (const TableKind* kind : Table_Kinds()) unchanged[kind->command_name] = diff.unchanged[kind->index];
  // layouts and problems are two-element arrays, before then after.
  const json out = {{"same", diff.same()},
                    {"layouts", {before.layout, after.layout}},
                    {"problems", {before.problems, after.problems}},
                    {"layouts_differ", diff.layouts_differ},
                    {"settings", changes_json(diff.settings)},
                    {"requests", std::move(requests)},
                    {"unchanged", std::move(unchanged)},
                    {"unnamed_bytes_differ", diff.unnamed_bytes_differ}};
  // Indented by two spaces and ended with a newline.
  return out.dump(2) + '\n';
}

}  // namespace sw48230
