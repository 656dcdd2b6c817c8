/*
 * Small ASCII-only text helpers for trimming, upper-casing, and case-insensitive equality and
 * ordering. Bytes at or above 0x80 pass through unchanged, so UTF-8 text keeps its multibyte
 * sequences intact.
 */
#include "core/common/text.h"

#include <algorithm>

namespace sw48230 {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  // Any byte up to 0x20 counts as blank, so tab, CR, LF and other control bytes are trimmed too.
  // The cast to unsigned char keeps the bytes of UTF-8 sequences, all above 0x7F, from counting as
  // blanks.
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string to_upper_ascii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Texts the program wrote itself match as they stand.
  if (a == b) return true;
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool less_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(ascii_lower(x)) < static_cast<unsigned char>(ascii_lower(y));
  });
}

}  // namespace sw48230
