#include "unicode/properties.h"

#include <algorithm>
#include <array>

#include "unicode/unicode_tables.h"

namespace tv::unicode {

namespace {

using tables::PropertyKind;
using tables::PropertyName;
using tables::rangesOf;

// Longer than any name in the table, with room for a "graphemeclusterbreak=" prefix.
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

// The entry for `key` of the given kind or, when `kind` is not given, of the first kind that
// is found by bare name and has the key.
const PropertyName* lookUp(std::string_view key, std::optional<PropertyKind> kind) {
  const auto names = tables::kPropertyNames;
  auto it =
      std::lower_bound(names.begin(), names.end(), key,
                       [](const PropertyName& entry, std::string_view k) { return entry.key < k; });
  for (; it != names.end() && it->key == key; ++it) {
    if (kind ? it->kind == *kind : it->kind <= PropertyKind::Script) return &*it;
  }
  return nullptr;
}

std::optional<PropertyKind> kindOfPrefix(std::string_view prefix) {
  constexpr struct {
    std::string_view shortName, longName;
    PropertyKind kind;
  } kPrefixes[] = {
      {"gc", "generalcategory", PropertyKind::GeneralCategory},
      {"sc", "script", PropertyKind::Script},
      {"scx", "scriptextensions", PropertyKind::ScriptExtensions},
      {"age", "age", PropertyKind::Age},
      {"gcb", "graphemeclusterbreak", PropertyKind::GraphemeClusterBreak},
      {"wb", "wordbreak", PropertyKind::WordBreak},
      {"sb", "sentencebreak", PropertyKind::SentenceBreak},
  };
  for (const auto& entry : kPrefixes) {
    if (prefix == entry.shortName || prefix == entry.longName) return entry.kind;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<CodePointRange>> findProperty(std::string_view name) {
  const std::optional<LooseName> loose = looseForm(name);
  if (!loose) return std::nullopt;
  const std::string_view key = loose->view();
  const size_t equals = key.find('=');
  const PropertyName* entry = nullptr;
  if (equals == std::string_view::npos) {
    entry = lookUp(key, std::nullopt);
  } else if (const std::optional<PropertyKind> kind = kindOfPrefix(key.substr(0, equals))) {
    entry = lookUp(key.substr(equals + 1), kind);
  }
  if (entry == nullptr) return std::nullopt;
  const RangeList ranges = rangesOf(entry->ranges);
  std::vector<CodePointRange> result(ranges.begin(), ranges.end());
  // An age entry's ranges are sorted version by version, not as a whole.
  if (entry->kind == PropertyKind::Age) sortAndMergeRanges(result);
  return result;
}

void sortAndMergeRanges(std::vector<CodePointRange>& ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
  size_t kept = 0;
  for (const CodePointRange& range : ranges) {
    if (kept > 0 && range.first <= ranges[kept - 1].last + 1) {
      ranges[kept - 1].last = std::max(ranges[kept - 1].last, range.last);
    } else {
      ranges[kept++] = range;
    }
  }
  ranges.resize(kept);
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

bool isWhiteSpace(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r');
  return inRanges(spaceRanges(), codePoint);
}

}  // namespace tv::unicode
