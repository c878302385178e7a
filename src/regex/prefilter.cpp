#include "regex/prefilter.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>
#include <vector>

#include "regex/closure.h"
#include "regex/length_bounds.h"
#include "regex/node_bytes.h"
#include "regex/program.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// A text shorter than this many bytes holds no match; far longer bounds gain nothing.
constexpr size_t kMinLengthCap = size_t{1} << 20;

// The fewest bytes any match takes: every literal and class takes at least one, assertions
// none.
size_t minimumLength(const Node& node) {
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assertion:
      return 0;
    case NodeKind::Literal:
    case NodeKind::Class:
      return 1;
    case NodeKind::Capture:
      return minimumLength(*node.children[0]);
    case NodeKind::Concat: {
      size_t sum = 0;
      for (const NodePtr& child : node.children) {
        sum = std::min(sum + minimumLength(*child), kMinLengthCap);
      }
      return sum;
    }
    case NodeKind::Alternate: {
      size_t least = kMinLengthCap;
      for (const NodePtr& child : node.children) least = std::min(least, minimumLength(*child));
      return node.children.empty() ? 0 : least;
    }
    case NodeKind::Repeat:
      if (node.min == 0) return 0;
      return std::min(kMinLengthCap,
                      std::min<size_t>(node.min, kMinLengthCap) * minimumLength(*node.children[0]));
  }
  return 0;
}

// The most bytes any match takes, or kNoBound.
constexpr size_t kNoBound = Prefilter::kNoBound;

// In bytes, or in characters when `inCharacters`.
size_t maximumLength(const Node& node, bool inCharacters) {
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assertion:
      return 0;
    case NodeKind::Literal:
      return inCharacters ? 1 : utf8Length(node.codePoint);
    case NodeKind::Class: {
      const auto& ranges = node.charClass.ranges();
      return inCharacters || ranges.empty() ? 1 : utf8Length(ranges.back().last);
    }
    case NodeKind::Capture:
      return maximumLength(*node.children[0], inCharacters);
    case NodeKind::Concat: {
      size_t sum = 0;
      for (const NodePtr& child : node.children) {
        sum = addBounded(sum, maximumLength(*child, inCharacters));
      }
      return sum;
    }
    case NodeKind::Alternate: {
      size_t most = 0;
      for (const NodePtr& child : node.children) {
        most = std::max(most, maximumLength(*child, inCharacters));
      }
      return most;
    }
    case NodeKind::Repeat: {
      const size_t each = maximumLength(*node.children[0], inCharacters);
      if (each == 0 || node.max == 0) return 0;
      if (node.max == kUnbounded || each == kNoBound || each > kNoBound / node.max) return kNoBound;
      return each * node.max;
    }
  }
  return kNoBound;
}

bool isLowerAscii(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
bool isUpperAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}

// Whichever of two bytes comes first at or after `from`, or npos. Scans in blocks so that a
// byte absent from the text does not make every call read to the end.
size_t findEitherByte(std::string_view text, size_t from, unsigned char a, unsigned char b) {
  constexpr size_t kBlock = 256;
  const char* data = text.data();
  while (from < text.size()) {
    const size_t length = std::min(kBlock, text.size() - from);
    const void* hitA = std::memchr(data + from, a, length);
    const void* hitB = std::memchr(data + from, b, length);
    if (hitA || hitB) {
      const char* first =
          static_cast<const char*>(!hitA   ? hitB
                                   : !hitB ? hitA
                                           : std::min(hitA, hitB, std::less<const void*>()));
      return first - data;
    }
    from += length;
  }
  return std::string_view::npos;
}

// Knuth-Morris-Pratt, linear in the text whatever the literal (the C library's memmem is not
// everywhere, nor documented as linear everywhere). While no byte of the literal is matched,
// memchr jumps to the next candidate first byte.
size_t findLinear(std::string_view text, size_t from, std::string_view literal) {
  // border[i]: the length of the longest proper prefix of literal[0..i] that also ends it.
  constexpr size_t kInlineBorders = 64;
  size_t inlineBorders[kInlineBorders];
  std::vector<size_t> heapBorders;
  size_t* border = inlineBorders;
  if (literal.size() > kInlineBorders) {
    heapBorders.resize(literal.size());
    border = heapBorders.data();
  }
  border[0] = 0;
  for (size_t i = 1, k = 0; i < literal.size(); ++i) {
    while (k > 0 && literal[i] != literal[k]) k = border[k - 1];
    if (literal[i] == literal[k]) ++k;
    border[i] = k;
  }
  const char* data = text.data();
  size_t matched = 0;
  for (size_t at = from; at < text.size(); ++at) {
    if (matched == 0) {
      const void* hit = std::memchr(data + at, literal[0], text.size() - at);
      if (!hit) break;
      at = static_cast<size_t>(static_cast<const char*>(hit) - data);
    } else {
      while (matched > 0 && data[at] != literal[matched]) matched = border[matched - 1];
    }
    if (data[at] == literal[matched]) ++matched;
    if (matched == literal.size()) return at + 1 - literal.size();
  }
  return std::string_view::npos;
}

// How often a byte turns up in log text, roughly: higher is more common. Spaces and lower-case
// letters (in the order of their frequency in English) first, then digits, the usual
// punctuation, capitals, other bytes of UTF-8 and the rest.
int commonness(unsigned char c) {
  constexpr std::string_view kLettersByFrequency = "etaoinsrhldcumfpgwybvkxjqz";
  if (c == ' ') return 255;
  if (isLowerAscii(c)) return 250 - static_cast<int>(kLettersByFrequency.find(c)) * 4;
  if (c >= '0' && c <= '9') return 140;
  if (c == '.' || c == '/' || c == '-' || c == '_' || c == '=' || c == ':' || c == ',' ||
      c == '"') {
    return 120;
  }
  if (isUpperAscii(c)) return 100;
  if (c >= 0x80) return 40;
  return c >= 0x20 ? 30 : 0;
}

// The literal's rarest byte: memchr on it finds fewer candidates than on the first byte
// ("ac" in a run of "a": the "c").
size_t rarestByteIndex(std::string_view literal) {
  size_t rarest = 0;
  for (size_t i = 1; i < literal.size(); ++i) {
    if (commonness(literal[i]) < commonness(literal[rarest])) rarest = i;
  }
  return rarest;
}

// memchr on the literal's rarest byte and a compare at each hit: fast wherever that byte is
// rare. The compares are budgeted against the bytes the search has passed; when a text keeps
// offering the byte without the literal, findLinear takes over from there, so the search
// stays linear whatever the text.
size_t findExact(std::string_view text, size_t from, std::string_view literal) {
  constexpr size_t kCompareAllowance = 64;
  const size_t rare = rarestByteIndex(literal);
  const auto rareByte = static_cast<unsigned char>(literal[rare]);
  const char* data = text.data();
  const size_t last = text.size() - literal.size();
  size_t compared = 0;
  for (size_t at = from; at <= last; ++at) {
    const void* hit = std::memchr(data + at + rare, rareByte, last - at + 1);
    if (!hit) break;
    at = static_cast<size_t>(static_cast<const char*>(hit) - data) - rare;
    if (std::memcmp(data + at, literal.data(), literal.size()) == 0) return at;
    compared += literal.size();
    if (compared > 2 * (at - from) + kCompareAllowance) return findLinear(text, at, literal);
  }
  return std::string_view::npos;
}

// Matches `literal` at `at`, ASCII letters of the (lower-case) literal in either case.
bool caselessEqualAt(std::string_view text, size_t at, std::string_view literal) {
  for (size_t i = 0; i < literal.size(); ++i) {
    const auto want = static_cast<unsigned char>(literal[i]);
    auto got = static_cast<unsigned char>(text[at + i]);
    if (isLowerAscii(want)) got |= 0x20;
    if (got != want) return false;
  }
  return true;
}

// Every byte a match of `node` can hold.
ByteSet bytesOf(const Node& node) {
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assertion:
      return {};
    case NodeKind::Literal:
      return literalBytes(node.codePoint);
    case NodeKind::Class:
      return classBytes(node.charClass);
    default: {
      ByteSet bytes;
      for (const NodePtr& child : node.children) bytes |= bytesOf(*child);
      return bytes;
    }
  }
}

// What the literal analysis knows about a node that always matches one fixed string.
struct FixedString {
  std::string bytes;
  bool caseless = false;      // some ASCII letters match in either case
  bool conditional = false;   // has assertions: the string alone does not imply a match
  bool exactLetters = false;  // some ASCII letters must match in their case
  // The most bytes, and characters, a match holds before it, or kNoBound.
  size_t before = 0;
  size_t charactersBefore = 0;
  size_t leastCharactersBefore = 0;  // the fewest characters (so bytes too) before it
  ByteSet bytesBefore{};             // every byte a match can hold before it
};

FixedString join(FixedString a, const FixedString& b) {
  a.bytes += b.bytes;
  a.caseless = a.caseless || b.caseless;
  a.conditional = a.conditional || b.conditional;
  a.exactLetters = a.exactLetters || b.exactLetters;
  return a;
}

FixedString ofCodePoint(char32_t c) {
  FixedString fixed;
  unicode::appendUtf8(fixed.bytes, c);
  fixed.exactLetters = c < 0x80 && (isLowerAscii(c) || isUpperAscii(c));
  return fixed;
}

// {'A','a'}-style classes: one ASCII letter in both cases and nothing else.
std::optional<char> asciiCasePair(const CharClass& set) {
  const auto& ranges = set.ranges();
  if (set.includesInvalid() || ranges.size() != 2) return std::nullopt;
  const CodePointRange& upper = ranges[0];
  const CodePointRange& lower = ranges[1];
  if (upper.first != upper.last || lower.first != lower.last) return std::nullopt;
  if (!isUpperAscii(upper.first) || lower.first != upper.first + 32) return std::nullopt;
  return static_cast<char>(lower.first);
}

std::optional<FixedString> fixedString(const Node& node) {
  switch (node.kind) {
    case NodeKind::Empty:
      return FixedString{};
    case NodeKind::Literal:
      return ofCodePoint(node.codePoint);
    case NodeKind::Class: {
      char32_t only = 0;
      if (node.charClass.isSingle(only)) return ofCodePoint(only);
      if (std::optional<char> lower = asciiCasePair(node.charClass)) {
        return FixedString{std::string(1, *lower), true, false, false};
      }
      return std::nullopt;
    }
    case NodeKind::Assertion:
      return FixedString{"", false, true, false};
    case NodeKind::Capture:
      return fixedString(*node.children[0]);
    case NodeKind::Concat: {
      FixedString whole;
      for (const NodePtr& child : node.children) {
        std::optional<FixedString> part = fixedString(*child);
        if (!part) return std::nullopt;
        whole = join(std::move(whole), *part);
      }
      return whole;
    }
    case NodeKind::Repeat: {
      if (node.min != node.max || node.min > 16) return std::nullopt;
      std::optional<FixedString> part = fixedString(*node.children[0]);
      if (!part) return std::nullopt;
      FixedString whole;
      for (uint32_t i = 0; i < node.min; ++i) whole = join(std::move(whole), *part);
      return whole;
    }
    case NodeKind::Alternate:
      return std::nullopt;
  }
  return std::nullopt;
}

// Repetitions grow literals up to this many bytes only: longer ones reject hardly more texts,
// and a caseless search compares the whole literal at every candidate.
constexpr size_t kMaxRepeatedLiteral = 32;

// `part` `count` times over, cut to kMaxRepeatedLiteral bytes: its first ones, or with
// `keepEnd` its last ones.
FixedString repeated(const FixedString& part, uint32_t count, bool keepEnd) {
  FixedString whole;
  for (uint32_t i = 0; i < count && whole.bytes.size() < kMaxRepeatedLiteral; ++i) {
    whole = join(std::move(whole), part);
  }
  if (whole.bytes.size() > kMaxRepeatedLiteral) {
    if (keepEnd) whole.bytes.erase(0, whole.bytes.size() - kMaxRepeatedLiteral);
    whole.bytes.resize(kMaxRepeatedLiteral);
  }
  return whole;
}

FixedString requiredPrefix(const Node& node);
FixedString requiredSuffix(const Node& node);

// The literal every match of a repetition begins (or, with `atEnd`, ends) with: a fixed body
// taken `min` times.
FixedString repetitionEdge(const Node& node, bool atEnd) {
  if (node.min == 0) return FixedString{};
  const Node& body = *node.children[0];
  if (std::optional<FixedString> part = fixedString(body)) {
    return repeated(*part, node.min, atEnd);
  }
  return atEnd ? requiredSuffix(body) : requiredPrefix(body);
}

// Where a part of a pattern can begin at the latest, counted from the start of the match, and
// at the earliest in characters (each literal and class is one).
// Also every byte the parts before it can hold.
struct Reach {
  size_t bytes = 0;
  size_t characters = 0;
  size_t leastCharacters = 0;
  ByteSet held;

  Reach after(const Node& node) const {
    return {addBounded(bytes, maximumLength(node, false)),
            addBounded(characters, maximumLength(node, true)),
            std::min(leastCharacters + minimumLength(node), kMinLengthCap), held | bytesOf(node)};
  }
};

FixedString placedAt(FixedString fixed, const Reach& reach) {
  fixed.before = reach.bytes;
  fixed.charactersBefore = reach.characters;
  fixed.leastCharactersBefore = reach.leastCharacters;
  fixed.bytesBefore = reach.held;
  return fixed;
}

// Literals that every match of `node` contains, with how far into the match each can begin
// when a match of `node` begins at `reach` at the latest. In a concatenation, the fixed parts
// join the literals that the parts between them begin and end with; a literal that ends a part
// is placed where the part ends at the latest, which is later than it begins, and at the
// earliest where the part begins.
void collectRequired(const Node& node, Reach reach, std::vector<FixedString>& out) {
  switch (node.kind) {
    case NodeKind::Concat: {
      FixedString run = placedAt({}, reach);
      for (const NodePtr& child : node.children) {
        if (run.bytes.empty()) run = placedAt(std::move(run), reach);
        if (std::optional<FixedString> part = fixedString(*child)) {
          run = join(std::move(run), *part);
          reach = reach.after(*child);
          continue;
        }
        run = join(std::move(run), requiredPrefix(*child));
        if (!run.bytes.empty()) out.push_back(run);
        collectRequired(*child, reach, out);
        const size_t partBegins = reach.leastCharacters;
        reach = reach.after(*child);
        run = placedAt(requiredSuffix(*child), reach);
        run.leastCharactersBefore = partBegins;
      }
      if (!run.bytes.empty()) out.push_back(run);
      return;
    }
    case NodeKind::Capture:
      collectRequired(*node.children[0], reach, out);
      return;
    case NodeKind::Repeat:
      // The first repetition holds the literal, and begins where the repetition does.
      if (node.min == 0) return;
      if (fixedString(*node.children[0])) {
        out.push_back(placedAt(repetitionEdge(node, false), reach));
      } else {
        collectRequired(*node.children[0], reach, out);
      }
      return;
    default:
      if (std::optional<FixedString> fixed = fixedString(node)) {
        out.push_back(placedAt(*fixed, reach));
      }
      return;
  }
}

// The literal every match begins with (possibly empty).
FixedString requiredPrefix(const Node& node) {
  switch (node.kind) {
    case NodeKind::Concat: {
      FixedString run;
      for (const NodePtr& child : node.children) {
        if (std::optional<FixedString> part = fixedString(*child)) {
          run = join(std::move(run), *part);
          continue;
        }
        return join(std::move(run), requiredPrefix(*child));
      }
      return run;
    }
    case NodeKind::Capture:
      return requiredPrefix(*node.children[0]);
    case NodeKind::Repeat:
      return repetitionEdge(node, false);
    default:
      return fixedString(node).value_or(FixedString{});
  }
}

// The literal every match ends with (possibly empty).
FixedString requiredSuffix(const Node& node) {
  switch (node.kind) {
    case NodeKind::Concat: {
      FixedString run;
      for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
        if (std::optional<FixedString> part = fixedString(**child)) {
          run = join(std::move(*part), run);
          continue;
        }
        return join(requiredSuffix(**child), run);
      }
      return run;
    }
    case NodeKind::Capture:
      return requiredSuffix(*node.children[0]);
    case NodeKind::Repeat:
      return repetitionEdge(node, true);
    default:
      return fixedString(node).value_or(FixedString{});
  }
}

void lowerAsciiLetters(std::string& bytes) {
  for (char& c : bytes) {
    if (isUpperAscii(static_cast<unsigned char>(c))) c = static_cast<char>(c + 32);
  }
}

// A literal as the prefilter stores it: caseless ones with their ASCII letters in lower case.
std::string storedBytes(FixedString fixed) {
  if (fixed.caseless) lowerAsciiLetters(fixed.bytes);
  return std::move(fixed.bytes);
}

void setLiteral(Prefilter& prefilter, FixedString fixed, bool isPrefix) {
  prefilter.literalMaxOffset = isPrefix ? 0 : fixed.before;
  prefilter.literalMaxCharactersBefore = isPrefix ? 0 : fixed.charactersBefore;
  prefilter.literalMinCharactersBefore = isPrefix ? 0 : fixed.leastCharactersBefore;
  for (size_t b = 0; b < 256; ++b)
    prefilter.bytesBeforeLiteral[b] = !isPrefix && fixed.bytesBefore[b];
  prefilter.literalCaseless = fixed.caseless;
  prefilter.literal = storedBytes(std::move(fixed));
  prefilter.hasLiteral = true;
  prefilter.literalIsPrefix = isPrefix;
}

unsigned char leadByte(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  if (c < 0x800) return static_cast<unsigned char>(0xC0 | (c >> 6));
  if (c < 0x10000) return static_cast<unsigned char>(0xE0 | (c >> 12));
  return static_cast<unsigned char>(0xF0 | (c >> 18));
}

void addFirstBytes(const ClassMatcher& matcher, std::array<bool, 256>& bytes) {
  for (int c = 0; c < 0x80; ++c) bytes[c] = bytes[c] || matcher.matches(c);
  for (const CodePointRange& range : matcher.ranges) {
    for (int b = leadByte(range.first); b <= leadByte(range.last); ++b) bytes[b] = true;
  }
  if (matcher.matchesInvalid) {
    for (int b = 0x80; b < 0x100; ++b) bytes[b] = true;
  }
}

// Walks the empty-width closure of the start state and records the first byte of every
// character that can be consumed first. False when a match can be empty.
bool collectFirstBytes(const Program& program, std::array<bool, 256>& bytes) {
  std::vector<bool> seen(program.insts.size(), false);
  std::vector<uint32_t> stack{program.start};
  bool canBeEmpty = false;
  followEmptyEdges(
      program.insts, stack,
      [&](uint32_t pc) {
        if (seen[pc]) return false;
        seen[pc] = true;
        return true;
      },
      [](Assertion) { return true; },
      [&](uint32_t, const Inst& inst) {
        if (inst.op == Op::Match) {
          canBeEmpty = true;
        } else if (inst.op == Op::Char) {
          bytes[leadByte(inst.arg)] = true;
        } else {
          addFirstBytes(program.classes[inst.arg], bytes);
        }
      });
  return !canBeEmpty;
}

}  // namespace

namespace {

// Start of the first occurrence of `bytes` at or after `from`, or npos; when `caseless`, the
// ASCII letters of `bytes` (in lower case) match in either case.
size_t findBytes(std::string_view text, size_t from, std::string_view bytes, bool caseless) {
  if (from > text.size()) return std::string_view::npos;
  if (bytes.empty()) return from;
  if (text.size() - from < bytes.size()) return std::string_view::npos;
  if (!caseless) return findExact(text, from, bytes);
  const auto first = static_cast<unsigned char>(bytes[0]);
  const unsigned char other = isLowerAscii(first) ? first - 32 : first;
  const size_t last = text.size() - bytes.size();
  for (size_t at = from; at <= last; ++at) {
    at = findEitherByte(text, at, first, other);
    if (at == std::string_view::npos || at > last) return std::string_view::npos;
    if (caselessEqualAt(text, at, bytes)) return at;
  }
  return std::string_view::npos;
}

}  // namespace

size_t Prefilter::findLiteral(std::string_view text, size_t from) const {
  return findBytes(text, from, literal, literalCaseless);
}

size_t Prefilter::findGuard(std::string_view text, size_t from) const {
  return findBytes(text, from, guard, guardCaseless);
}

size_t Prefilter::nextStart(std::string_view text, size_t pos) const {
  if (literalIsPrefix) return findLiteral(text, pos);
  if (!useFirstBytes) return pos;
  if (firstByteCount == 1) {
    if (pos >= text.size()) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + pos, fewFirstBytes[0], text.size() - pos);
    return hit ? static_cast<const char*>(hit) - text.data() : std::string_view::npos;
  }
  if (firstByteCount == 2) return findEitherByte(text, pos, fewFirstBytes[0], fewFirstBytes[1]);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (; pos < text.size(); ++pos) {
    if (firstBytes[data[pos]]) return pos;
  }
  return std::string_view::npos;
}

Prefilter buildPrefilter(const Node& root, const Program& program) {
  Prefilter prefilter;
  prefilter.factors = requiredFactors(root);
  prefilter.run = requiredRun(root);
  prefilter.minLength = minimumLength(root);
  // Each literal and class counts one towards both, so equal bounds fix the characters.
  if (prefilter.minLength < kMinLengthCap && prefilter.minLength == maximumLength(root, true)) {
    prefilter.fixedCharacters = prefilter.minLength;
  }
  if (std::optional<FixedString> whole = fixedString(root)) {
    const bool exact = !whole->conditional && !(whole->caseless && whole->exactLetters);
    setLiteral(prefilter, std::move(*whole), true);
    prefilter.literalIsWholePattern = exact;
  } else {
    std::vector<FixedString> required;
    collectRequired(root, {}, required);
    FixedString prefix = requiredPrefix(root);
    // Longer literals reject more texts; at equal length an exact-case one is cheaper to find.
    auto better = [](const FixedString& a, const FixedString& b) {
      if (a.bytes.size() != b.bytes.size()) return a.bytes.size() > b.bytes.size();
      return !a.caseless && b.caseless;
    };
    const FixedString* best = nullptr;
    for (const FixedString& candidate : required) {
      if (!best || better(candidate, *best)) best = &candidate;
    }
    const FixedString* chosen = best;
    if (!prefix.bytes.empty() && (!best || !better(*best, prefix))) chosen = &prefix;
    // The best of the others that the chosen literal does not already contain guards it (the
    // "c" of (?:a{1,30}){1,30}c, where every match begins with the common "a").
    const FixedString* guard = nullptr;
    if (chosen) {
      for (const FixedString& candidate : required) {
        if (chosen->bytes.find(candidate.bytes) != std::string::npos) continue;
        if (!guard || better(candidate, *guard)) guard = &candidate;
      }
    }
    if (guard) {
      prefilter.guard = storedBytes(*guard);
      prefilter.hasGuard = true;
      prefilter.guardCaseless = guard->caseless;
    }
    if (chosen) setLiteral(prefilter, *chosen, chosen == &prefix);
  }
  std::array<bool, 256> bytes{};
  if (collectFirstBytes(program, bytes)) {
    int count = 0;
    for (int b = 0; b < 256; ++b) {
      if (!bytes[b]) continue;
      if (count < 2) prefilter.fewFirstBytes[count] = static_cast<unsigned char>(b);
      ++count;
    }
    prefilter.firstBytes = bytes;
    prefilter.firstByteCount = count;
    prefilter.useFirstBytes = count < 256;
  }
  return prefilter;
}

}  // namespace tv::regex
