#include "unicode/properties.h"

#include <algorithm>
#include <array>

#include "unicode/unicode_tables.h"

namespace tv::unicode {

namespace {

using tables::PropertyKind;
using tables::PropertyName;
using tables::rangesOf;

// Longer than any name in the table, with room for a "generalcategory=" prefix.
constexpr size_t kMaxLooseName = 64;

struct LooseName {
  std::array<char, kMaxLooseName> bytes;
  size_t size = 0;
  std::string_view view() const { return {bytes.data(), size}; }
};

// Lower-cases ASCII letters and drops spaces, '_' and '-'; nullopt when too long to be a name.
std::optional<LooseName> looseForm(std::string_view name) {
  LooseName loose;
  for (char ch : name) {
    if (ch == ' ' || ch == '_' || ch == '-') continue;
    if (loose.size == kMaxLooseName) return std::nullopt;
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
    loose.bytes[loose.size++] = ch;
  }
  return loose;
}

// The entry for `key` of the given kind, or of the first kind that has the key when `kind`
// is not given.
std::optional<RangeList> lookUp(std::string_view key, std::optional<PropertyKind> kind) {
  const auto names = tables::kPropertyNames;
  auto it =
      std::lower_bound(names.begin(), names.end(), key,
                       [](const PropertyName& entry, std::string_view k) { return entry.key < k; });
  for (; it != names.end() && it->key == key; ++it) {
    if (!kind || it->kind == *kind) return rangesOf(it->ranges);
  }
  return std::nullopt;
}

std::optional<PropertyKind> kindOfPrefix(std::string_view prefix) {
  if (prefix == "gc" || prefix == "generalcategory") return PropertyKind::GeneralCategory;
  if (prefix == "sc" || prefix == "script") return PropertyKind::Script;
  return std::nullopt;
}

}  // namespace

std::optional<RangeList> findProperty(std::string_view name) {
  const std::optional<LooseName> loose = looseForm(name);
  if (!loose) return std::nullopt;
  const std::string_view key = loose->view();
  const size_t equals = key.find('=');
  if (equals == std::string_view::npos) return lookUp(key, std::nullopt);
  const std::optional<PropertyKind> kind = kindOfPrefix(key.substr(0, equals));
  if (!kind) return std::nullopt;
  return lookUp(key.substr(equals + 1), kind);
}

RangeList digitRanges() {
  return rangesOf(tables::kDigitSlice);
}
RangeList spaceRanges() {
  return rangesOf(tables::kSpaceSlice);
}
RangeList wordRanges() {
  return rangesOf(tables::kWordSlice);
}

bool inRanges(RangeList ranges, char32_t codePoint) {
  // The first range that starts after the code point; the one before it may hold it.
  auto it =
      std::upper_bound(ranges.begin(), ranges.end(), codePoint,
                       [](char32_t cp, const CodePointRange& range) { return cp < range.first; });
  return it != ranges.begin() && codePoint <= std::prev(it)->last;
}

bool isWordChar(char32_t codePoint) {
  if (codePoint < 0x80) {
    const char32_t folded = codePoint | 0x20;  // 'A'-'Z' onto 'a'-'z'
    return (folded >= 'a' && folded <= 'z') || (codePoint >= '0' && codePoint <= '9') ||
           codePoint == '_';
  }
  return inRanges(wordRanges(), codePoint);
}

bool isWhiteSpace(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r');
  return inRanges(spaceRanges(), codePoint);
}

}  // namespace tv::unicode
