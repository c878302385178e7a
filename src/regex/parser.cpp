/*
 * Turns the text of a pattern into a tree of nodes by recursive descent, in one pass from left to
 * right. parseAlternation collects items into branches, takes each item from parseGroup (which
 * calls it again for the body) or parseAtom, and hands it to parseRepetitions; parseBracket and
 * parseClassUnion call each other in the same way for nested classes. The methods share one
 * position, pos_, and one message, error_. A failure sets error_ and returns null, nullopt or
 * false, which callers pass up until run turns it into a failed result.
 */
#include "regex/parser.h"

#include <optional>
#include <string>
#include <vector>

#include "unicode/case_folding.h"
#include "unicode/properties.h"
#include "unicode/utf8.h"

namespace tv::regex {

namespace {

// Handed down by value or as a copy, so that a change made inside a group ends with that group.
struct Flags {
  bool caseless = false;   // i
  bool multiLine = false;  // m
  bool dotAll = false;     // s
  bool swapGreed = false;  // U
  bool extended = false;   // x
};

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value 0 to 15, or -1 for any other character, including the '\0' that peek gives at the end
// of the pattern.
int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The ranges are a view of an array they do not own; the static table below keeps those arrays for
// the whole run.
struct PosixClass {
  std::string_view name;
  std::initializer_list<CodePointRange> ranges;
};

// ASCII ranges, unlike \d, \s and \w, which take theirs from the Unicode tables. In "space", '\t'
// to '\r' covers the five control characters 9 to 13.
const PosixClass kPosixClasses[] = {
    {"alnum", {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}}},
    {"alpha", {{'A', 'Z'}, {'a', 'z'}}},
    {"ascii", {{0, 0x7F}}},
    {"blank", {{'\t', '\t'}, {' ', ' '}}},
    {"cntrl", {{0, 0x1F}, {0x7F, 0x7F}}},
    {"digit", {{'0', '9'}}},
    {"graph", {{'!', '~'}}},
    {"lower", {{'a', 'z'}}},
    {"print", {{' ', '~'}}},
    {"punct", {{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}}},
    {"space", {{'\t', '\r'}, {' ', ' '}}},
    {"upper", {{'A', 'Z'}}},
    {"word", {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}},
    {"xdigit", {{'0', '9'}, {'A', 'F'}, {'a', 'f'}}},
};

// Outcome of reading "{...}" after an atom.
enum class Braces { NotRepetition, Repetition, Error };

// Good for one run: the position, the error, the capture count and the names are not reset. The
// methods keep pos_ at or below the pattern's size, which lookingAt needs, since substr throws
// beyond it.
class Parser {
 public:
  explicit Parser(std::string_view pattern) : pattern_(pattern) {}

  Result<ParsedPattern> run() {
    Flags flags;
    NodePtr root = parseAlternation(flags, 0);
    // At depth 0 no group is open, so the only thing that stops parseAlternation before the end is
    // a ")" without its "(".
    if (root && !atEnd()) {
      failAt(pos_, "unmatched closing parenthesis");
      root = nullptr;
    }
    if (!root) return fail(error_);
    return ParsedPattern{std::move(root), captureCount_};
  }

 private:
  bool atEnd() const { return pos_ >= pattern_.size(); }
  // Past the end this gives '\0', which a pattern may also hold as a character; where the
  // difference matters, callers ask atEnd or compare positions.
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < pattern_.size() ? pattern_[pos_ + ahead] : '\0';
  }
  bool lookingAt(std::string_view text) const { return pattern_.substr(pos_).starts_with(text); }

  // Records the first error; always returns nullptr / nullopt-friendly false.
  std::nullptr_t failAt(size_t offset, std::string_view message) {
    // The first message is the most exact one. For the pattern "{2,1}", readBraces reports the bad
    // range, and the complaint about a missing operand that parseAlternation then makes is
    // dropped.
    if (error_.empty()) {
      error_ = std::string(message) + " at offset " + std::to_string(offset);
    }
    return nullptr;
  }

  // A group or class opened at `open` that would nest deeper than the parser allows.
  std::nullptr_t failTooDeep(size_t open) {
    return failAt(open, "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
  }

  // Under x, white space and comments from "#" to the end of the line are passed over between
  // items and around repetition operators. Classes never call this, so a space in "[a b]" counts
  // even under x.
  void skipExtended(const Flags& flags) {
    if (!flags.extended) return;
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '#') {
        while (!atEnd() && peek() != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // One character of pattern text, decoded from UTF-8.
  std::optional<char32_t> takeChar() {
    const unicode::DecodedChar decoded = unicode::decodeUtf8(pattern_, pos_);
    // Length 0 means that no character could be decoded here. Stopping is also what keeps the
    // callers' loops from standing still.
    if (decoded.length == 0) {
      failAt(pos_, "pattern is not valid UTF-8");
      return std::nullopt;
    }
    pos_ += decoded.length;
    return decoded.codePoint;
  }

  // Under i, a character with case equivalents becomes a class of itself and those, so "a" matches
  // as [aA] does. One without any, such as "-", stays a plain literal.
  NodePtr literal(char32_t codePoint, const Flags& flags) {
    if (flags.caseless) {
      const auto equivalents = unicode::caseEquivalents(codePoint);
      if (!equivalents.empty()) {
        CharClass set = CharClass::ofRange(codePoint, codePoint);
        for (char32_t other : equivalents) set.addRange(other, other);
        return makeClass(std::move(set));
      }
    }
    return makeLiteral(codePoint);
  }

  bool atRepetition() {
    const char c = peek();
    if (c == '*' || c == '+' || c == '?') return true;
    if (c != '{') return false;
    const size_t saved = pos_;
    uint32_t min = 0, max = 0;
    const Braces braces = readBraces(min, max);
    // This is only a look ahead, and readBraces has moved past a well-formed count. An Error also
    // answers true: its message is already recorded, and the caller's failure ends the parse.
    pos_ = saved;
    return braces != Braces::NotRepetition;
  }

  // Reads "{n}", "{n,}" or "{n,m}" at pos_. Anything else is not a repetition (the "{" is
  // then a literal) and leaves pos_ alone.
  Braces readBraces(uint32_t& min, uint32_t& max) {
    const size_t open = pos_;
    size_t cursor = pos_ + 1;
    auto readNumber = [&](uint32_t& value) {
      const size_t first = cursor;
      uint64_t number = 0;
      while (cursor < pattern_.size() && isAsciiDigit(pattern_[cursor])) {
        // Once the number is above the limit, further digits are read but no longer added, so a
        // count of any length cannot overflow. The clamp below then leaves limit + 1, which still
        // fails the check against the limit and fits 32 bits.
        if (number <= kMaxRepeatCount) number = number * 10 + (pattern_[cursor] - '0');
        ++cursor;
      }
      value = static_cast<uint32_t>(std::min<uint64_t>(number, kMaxRepeatCount + 1));
      return cursor > first;
    };
    // A minimum is required: "{,5}" is not a repetition, and its "{" is read as a literal.
    if (!readNumber(min)) return Braces::NotRepetition;
    max = min;
    if (cursor < pattern_.size() && pattern_[cursor] == ',') {
      ++cursor;
      // "{3,}" has no digits after the comma and so no maximum, while "{3}" keeps the maximum set
      // equal to the minimum above.
      if (!readNumber(max)) max = kUnbounded;
    }
    if (cursor >= pattern_.size() || pattern_[cursor] != '}') return Braces::NotRepetition;
    pos_ = cursor + 1;
    if (min > kMaxRepeatCount || (max != kUnbounded && max > kMaxRepeatCount)) {
      failAt(open, "repetition count above " + std::to_string(kMaxRepeatCount));
      return Braces::Error;
    }
    if (max < min) {
      failAt(open, "invalid repetition range (maximum below minimum)");
      return Braces::Error;
    }
    return Braces::Repetition;
  }

  // Wraps the atom in a repeat node when an operator follows, else returns it as it came. Null
  // means an error.
  NodePtr parseRepetitions(NodePtr atom, const Flags& flags) {
    skipExtended(flags);
    uint32_t min = 0, max = 0;
    switch (peek()) {
      case '*':
        min = 0, max = kUnbounded, ++pos_;
        break;
      case '+':
        min = 1, max = kUnbounded, ++pos_;
        break;
      case '?':
        min = 0, max = 1, ++pos_;
        break;
      case '{': {
        const Braces braces = readBraces(min, max);
        if (braces == Braces::Error) return nullptr;
        // pos_ still stands at the "{", which the next turn of parseAlternation reads as a
        // literal: "a{b" is four items less one, a, { and b.
        if (braces == Braces::NotRepetition) return atom;
        break;
      }
      default:
        return atom;
    }
    bool greedy = true;
    // The mark must follow the operator directly. Under x, "a+ ?" is not a lazy repetition: the
    // space is skipped further down and the "?" is refused as a nested operator.
    if (peek() == '?') {
      greedy = false;
      ++pos_;
    } else if (peek() == '+') {
      return failAt(pos_, "possessive repetition is not supported");
    }
    // Applied after the "?" is read, so under U "a*" is lazy and "a*?" greedy.
    if (flags.swapGreed) greedy = !greedy;
    skipExtended(flags);
    // A second operator is an error rather than a repeat of a repeat: "a**" and "a{2}{3}" fail,
    // while "(?:a{2}){3}" parses.
    if (atRepetition()) return failAt(pos_, "nested repetition operator");
    return makeRepeat(std::move(atom), min, max, greedy);
  }

  // Alternatives up to the end of the pattern or an unconsumed ")". `flags` belongs to the
  // enclosing group: a bare "(?i)" changes it for the rest of that group.
  NodePtr parseAlternation(Flags flags, int depth) {
    std::vector<NodePtr> branches;
    std::vector<NodePtr> items;
    for (;;) {
      skipExtended(flags);
      if (atEnd() || peek() == ')') break;
      if (peek() == '|') {
        ++pos_;
        // An empty list of items is allowed, so "a|" and "a||b" have a branch with nothing in it.
        branches.push_back(makeConcat(std::move(items)));
        // The vector was moved from, which leaves its contents unspecified; clearing makes it
        // usable for the next branch.
        items.clear();
        continue;
      }
      // Tested before the atom is read, since parseAtom would take "*" as an ordinary character.
      // This also catches "(?i)*", because a flag group adds no item.
      if (atRepetition()) return failAt(pos_, "repetition operator without an operand");
      NodePtr atom;
      if (peek() == '(') {
        bool flagsOnly = false;
        atom = parseGroup(flags, depth, flagsOnly);
        // A bare flag group returns null without an error, so it must be told apart before the
        // null check below. Its flags stay set across "|": in "a(?i)b|c", both b and c ignore
        // case.
        if (flagsOnly) continue;
      } else {
        atom = parseAtom(flags, depth);
      }
      if (!atom) return nullptr;
      atom = parseRepetitions(std::move(atom), flags);
      if (!atom) return nullptr;
      items.push_back(std::move(atom));
    }
    branches.push_back(makeConcat(std::move(items)));
    return makeAlternate(std::move(branches));
  }

  // Reads a group from its "(" through its ")". Null has two meanings: an error, or, with
  // flagsOnly set, a bare "(?i)" whose flags have been written to the caller's `flags`.
  NodePtr parseGroup(Flags& flags, int depth, bool& flagsOnly) {
    const size_t open = pos_;
    ++pos_;
    // Groups and classes count towards the same depth, which bounds the recursion and with it the
    // stack a pattern can use.
    if (depth + 1 > kMaxNesting) return failTooDeep(open);
    // Changes go to a copy: "(?i:a)b" ignores case for a alone. Only the bare form writes the copy
    // back.
    Flags inner = flags;
    bool capturing = true;
    std::string name;
    if (peek() == '?') {
      ++pos_;
      // This comes before the test for a name, which would otherwise take the "<" of "(?<=" as the
      // start of one.
      if (lookingAt("=") || lookingAt("!") || lookingAt("<=") || lookingAt("<!")) {
        return failAt(open, "look-around is not supported");
      }
      if (lookingAt("P=") || lookingAt("P>")) {
        return failAt(open, "back-references are not supported");
      }
      if (lookingAt("P<") || lookingAt("<")) {
        pos_ += peek() == 'P' ? 2 : 1;
        if (!readGroupName(name)) return nullptr;
      } else {
        if (!readFlags(inner)) return nullptr;
        if (peek() == ')') {
          ++pos_;
          flags = inner;
          flagsOnly = true;
          return nullptr;
        }
        // readFlags succeeds only at ":" or ")", and ")" was handled above.
        ++pos_;  // ':'
        capturing = false;
      }
    }
    // Numbered before the body is parsed, so groups count by their opening parentheses: in
    // "((a)b)" the outer group is 1 and the inner one 2.
    const uint32_t index = capturing ? ++captureCount_ : 0;
    NodePtr body = parseAlternation(inner, depth + 1);
    if (!body) return nullptr;
    // The body ends at a ")" or at the end of the pattern, so anything else here means the group
    // was never closed. The offset given is that of its "(".
    if (peek() != ')') return failAt(open, "missing closing parenthesis");
    ++pos_;
    if (!capturing) return body;
    return makeCapture(index, std::move(name), std::move(body));
  }

  // Reads a name and its ">" from just after the "<", and records the name so that a later group
  // cannot take it again.
  bool readGroupName(std::string& name) {
    const size_t start = pos_;
    while (!atEnd() && (isAsciiLetter(peek()) || isAsciiDigit(peek()) || peek() == '_')) ++pos_;
    name = std::string(pattern_.substr(start, pos_ - start));
    if (peek() != '>') {
      failAt(start, "invalid group name (expected letters, digits or _ and a closing >)");
      return false;
    }
    // "(?<>a)" gets this far with an empty name.
    if (name.empty() || isAsciiDigit(name[0])) {
      failAt(start, "invalid group name");
      return false;
    }
    for (const std::string& seen : names_) {
      if (seen == name) {
        failAt(start, "duplicate group name");
        return false;
      }
    }
    names_.push_back(name);
    ++pos_;
    return true;
  }

  // Reads the letters of "(?imsUx-imsUx" up to ":" or ")" (not consumed).
  bool readFlags(Flags& flags) {
    const size_t start = pos_;
    bool negate = false;
    bool sawFlag = false;
    bool flagAfterMinus = false;
    for (;;) {
      if (atEnd()) {
        // Reading starts just after "(?", so two back is the offset of the "(".
        failAt(start - 2, "missing closing parenthesis");
        return false;
      }
      const char c = peek();
      if (c == ':' || c == ')') break;
      bool* target = nullptr;
      switch (c) {
        case 'i':
          target = &flags.caseless;
          break;
        case 'm':
          target = &flags.multiLine;
          break;
        case 's':
          target = &flags.dotAll;
          break;
        case 'U':
          target = &flags.swapGreed;
          break;
        case 'x':
          target = &flags.extended;
          break;
        case '-':
          if (negate) {
            failAt(pos_, "repeated - in flag group");
            return false;
          }
          negate = true;
          ++pos_;
          continue;
        default:
          failAt(pos_, "unknown group flag");
          return false;
      }
      *target = !negate;
      sawFlag = true;
      flagAfterMinus = flagAfterMinus || negate;
      ++pos_;
    }
    // "(?:" has no letters and is the plain non-capturing group, but "(?)" and "(?-)" would change
    // nothing and are refused.
    if (peek() == ')' && !sawFlag) {
      failAt(start, "empty flag group");
      return false;
    }
    // Catches "(?i-)" and "(?-:a)". On failure the flags may be half changed, which does no harm
    // as parseGroup passes its copy.
    if (negate && !flagAfterMinus) {
      failAt(pos_, "missing flag after -");
      return false;
    }
    return true;
  }

  NodePtr parseAtom(const Flags& flags, int depth) {
    switch (peek()) {
      case '[': {
        std::optional<CharClass> set = parseBracket(flags, depth);
        if (!set) return nullptr;
        return makeClass(std::move(*set));
      }
      case '.': {
        ++pos_;
        CharClass set;
        // The set is what "." excludes: a newline, or nothing under s. Negating it gives what "."
        // matches.
        if (!flags.dotAll) set.addRange('\n', '\n');
        set.negate();
        return makeClass(std::move(set));
      }
      case '^':
        ++pos_;
        return makeAssertion(flags.multiLine ? Assertion::BeginLine : Assertion::BeginText);
      case '$':
        ++pos_;
        return makeAssertion(flags.multiLine ? Assertion::EndLine : Assertion::EndText);
      case '\\':
        return parseEscape(flags);
      default: {
        std::optional<char32_t> c = takeChar();
        if (!c) return nullptr;
        return literal(*c, flags);
      }
    }
  }

  NodePtr parseEscape(const Flags& flags) {
    const size_t start = pos_;
    // Guarantees the character after the backslash, which lets the code below move on by two
    // without passing the end.
    if (pos_ + 1 >= pattern_.size()) return failAt(start, "trailing backslash");
    switch (peek(1)) {
      case 'A':
        pos_ += 2;
        return makeAssertion(Assertion::BeginText);
      case 'z':
        pos_ += 2;
        return makeAssertion(Assertion::EndText);
      case 'b':
        pos_ += 2;
        return makeAssertion(Assertion::WordBoundary);
      case 'B':
        pos_ += 2;
        return makeAssertion(Assertion::NotWordBoundary);
      default:
        break;
    }
    if (std::optional<CharClass> set = parseClassEscape(flags)) return makeClass(std::move(*set));
    // Null from parseClassEscape means either another kind of escape or a bad property; only a
    // recorded error tells them apart.
    if (!error_.empty()) return nullptr;
    std::optional<char32_t> c = parseCharEscape();
    if (!c) return nullptr;
    return literal(*c, flags);
  }

  // \d \D \s \S \w \W \p \P at pos_; nullopt without an error when the escape is another.
  std::optional<CharClass> parseClassEscape(const Flags& flags) {
    const char letter = peek(1);
    CharClass set;
    switch (letter) {
      case 'd':
      case 'D':
        set = CharClass::ofRanges(unicode::digitRanges());
        break;
      case 's':
      case 'S':
        set = CharClass::ofRanges(unicode::spaceRanges());
        break;
      case 'w':
      case 'W':
        set = CharClass::ofRanges(unicode::wordRanges());
        break;
      case 'p':
      case 'P':
        return parseProperty(flags);
      default:
        return std::nullopt;
    }
    pos_ += 2;
    // The capital letter is the complement: \D is what \d leaves out.
    if (letter >= 'A' && letter <= 'Z') set.negate();
    return set;
  }

  // Reads \p{Name}, \p{^Name} or the one-letter \pL, and the same with P. "\pLu" is therefore the
  // property L followed by a literal u.
  std::optional<CharClass> parseProperty(const Flags& flags) {
    const size_t start = pos_;
    bool negated = peek(1) == 'P';
    pos_ += 2;
    std::string_view name;
    if (peek() == '{') {
      const size_t close = pattern_.find('}', pos_);
      if (close == std::string_view::npos) {
        failAt(start, "missing } after \\p{");
        return std::nullopt;
      }
      name = pattern_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      if (name.starts_with('^')) {
        // Two negations cancel: \P{^L} is the same set as \p{L}.
        negated = !negated;
        name.remove_prefix(1);
      }
    } else if (isAsciiLetter(peek())) {
      name = pattern_.substr(pos_, 1);
      ++pos_;
    } else {
      failAt(start, "missing property name after \\p");
      return std::nullopt;
    }
    const std::optional<std::vector<CodePointRange>> ranges = unicode::findProperty(name);
    if (!ranges) {
      failAt(start, "unknown Unicode property " + std::string(name));
      return std::nullopt;
    }
    CharClass set = CharClass::ofRanges(*ranges);
    // Folding must come before negation. A complement usually holds the other case of some
    // excluded letter, and folding it would bring that letter back.
    if (flags.caseless) set.foldCase();
    if (negated) set.negate();
    return set;
  }

  // An escape that stands for one character: \t \n \r \f \v \a \xHH \x{H..} or an escaped
  // ASCII punctuation or space character.
  std::optional<char32_t> parseCharEscape() {
    const size_t start = pos_;
    const char c = peek(1);
    pos_ += 2;
    switch (c) {
      case 't':
        return U'\t';
      case 'n':
        return U'\n';
      case 'r':
        return U'\r';
      case 'f':
        return U'\f';
      case 'v':
        return U'\v';
      case 'a':
        return U'\a';
      case 'x':
        return parseHexEscape(start);
      default:
        break;
    }
    // \1 to \9 are named as back-references for a clearer message; \0 falls through to the unknown
    // escape.
    if (isAsciiDigit(c) && c != '0') {
      failAt(start, "back-references are not supported");
      return std::nullopt;
    }
    if (c == 'k') {
      failAt(start, "back-references are not supported");
      return std::nullopt;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Unlisted letters are refused rather than taken literally, so a mistyped escape does not pass
    // unnoticed. The escaped space is how a pattern under x writes a space outside a class.
    if (byte < 0x80 &&
        (c == ' ' || (byte > 0x20 && byte < 0x7F && !isAsciiLetter(c) && !isAsciiDigit(c)))) {
      return static_cast<char32_t>(byte);
    }
    failAt(start, "unknown escape");
    return std::nullopt;
  }

  // pos_ is just after the "x"; `start` is the backslash, for the messages.
  std::optional<char32_t> parseHexEscape(size_t start) {
    uint32_t value = 0;
    if (peek() == '{') {
      const size_t close = pattern_.find('}', pos_);
      // At most eight digits, which just fill 32 bits, so the sum below cannot overflow and the
      // range check at the end sees the true value.
      if (close == std::string_view::npos || close == pos_ + 1 || close - pos_ - 1 > 8) {
        failAt(start, "invalid \\x{...} escape");
        return std::nullopt;
      }
      for (size_t i = pos_ + 1; i < close; ++i) {
        const int digit = hexValue(pattern_[i]);
        if (digit < 0) {
          failAt(start, "invalid \\x{...} escape");
          return std::nullopt;
        }
        value = value * 16 + digit;
      }
      pos_ = close + 1;
    } else {
      const int high = hexValue(peek());
      const int low = hexValue(peek(1));
      if (high < 0 || low < 0) {
        failAt(start, "invalid \\x escape (expected two hex digits)");
        return std::nullopt;
      }
      // For \x41 this is 4 * 16 + 1 = 65, the letter A.
      value = high * 16 + low;
      pos_ += 2;
    }
    // Surrogates are not characters and have no UTF-8 form, so they are refused along with values
    // past the last code point.
    if (value > unicode::kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
      failAt(start, "escape is not a Unicode scalar value");
      return std::nullopt;
    }
    return static_cast<char32_t>(value);
  }

  // "[...]" at pos_: items, nested classes, and the operators && -- ~~ (left to right).
  std::optional<CharClass> parseBracket(const Flags& flags, int depth) {
    const size_t open = pos_;
    ++pos_;
    if (depth + 1 > kMaxNesting) {
      failTooDeep(open);
      return std::nullopt;
    }
    bool negated = false;
    if (peek() == '^') {
      negated = true;
      ++pos_;
    }
    std::optional<CharClass> result = parseClassUnion(flags, depth + 1, true);
    while (result && !atEnd() && peek() != ']') {
      // parseClassUnion stopped neither at the end nor at "]", so a two-character operator stands
      // here.
      const std::string_view op = pattern_.substr(pos_, 2);
      pos_ += 2;
      std::optional<CharClass> operand = parseClassUnion(flags, depth + 1, false);
      if (!operand) return std::nullopt;
      // No operator binds tighter than another: "[a-z--m&&k-p]" first takes m from a-z, then keeps
      // k to p, which leaves k, l, n, o and p.
      if (op == "&&") {
        result->intersect(*operand);
      } else if (op == "--") {
        result->subtract(*operand);
      } else {
        result->symmetricDifference(*operand);
      }
    }
    if (!result) return std::nullopt;
    if (atEnd()) {
      failAt(open, "missing closing ] of a class");
      return std::nullopt;
    }
    ++pos_;
    // The "^" applies to the result of the operators, not to the first operand: "[^a-z--m]" is
    // everything but the letters a-z without m, so it holds m.
    if (negated) result->negate();
    return result;
  }

  bool atClassOperator() const { return lookingAt("&&") || lookingAt("--") || lookingAt("~~"); }

  // Items of a class up to "]", an operator or the end. A "]" right at the start of the class
  // is a literal.
  std::optional<CharClass> parseClassUnion(const Flags& flags, int depth, bool classStart) {
    CharClass set;
    bool first = classStart;
    while (!atEnd()) {
      const char c = peek();
      // "[]a]" and "[^]a]" hold a "]", since the "^" is already read. After an operator `first` is
      // false, so "[a&&]" ends there with an empty operand.
      if ((c == ']' && !first) || atClassOperator()) break;
      first = false;
      if (c == '[') {
        std::optional<CharClass> inner;
        if (lookingAt("[:")) {
          inner = parsePosixClass();
          if (!inner && !error_.empty()) return std::nullopt;
        }
        // Text that starts with "[:" but has another shape, such as "[:a-c]", is read as a nested
        // class.
        if (!inner) inner = parseBracket(flags, depth);
        if (!inner) return std::nullopt;
        set.unite(*inner);
        continue;
      }
      if (c == '\\') {
        if (pos_ + 1 >= pattern_.size()) {
          failAt(pos_, "trailing backslash");
          return std::nullopt;
        }
        if (std::optional<CharClass> escaped = parseClassEscape(flags)) {
          set.unite(*escaped);
          continue;
        }
        if (!error_.empty()) return std::nullopt;
      }
      std::optional<char32_t> low = parseClassChar();
      if (!low) return std::nullopt;
      char32_t high = *low;
      // A "-" is a range only between two end points. In "[a-]" it is a literal, in "[a--b]" it
      // begins the subtraction, and in "[\d-z]" it is a literal too, as the class escape before it
      // has already been added.
      if (peek() == '-' && peek(1) != ']' && !lookingAt("--") && pos_ + 1 < pattern_.size()) {
        const size_t dash = pos_;
        ++pos_;
        std::optional<char32_t> end = parseClassChar();
        if (!end) return std::nullopt;
        if (*end < *low) {
          failAt(dash, "invalid class range (end below start)");
          return std::nullopt;
        }
        high = *end;
      }
      set.addRange(*low, high);
    }
    // Each operand is folded before parseBracket combines or negates it. So "(?i)[^a]" excludes A
    // too, and "(?i)[a-z--K]" also loses k.
    if (flags.caseless) set.foldCase();
    return set;
  }

  // One character inside a class, as a range end point.
  std::optional<char32_t> parseClassChar() {
    if (peek() == '\\') {
      if (pos_ + 1 >= pattern_.size()) {
        failAt(pos_, "trailing backslash");
        return std::nullopt;
      }
      const char next = peek(1);
      // parseClassUnion has already handled these escapes, and "[", at the start of an item, so
      // the two refusals here concern the end of a range, as in "[a-\d]".
      if (next == 'd' || next == 'D' || next == 's' || next == 'S' || next == 'w' || next == 'W' ||
          next == 'p' || next == 'P') {
        failAt(pos_, "class escape cannot end a range");
        return std::nullopt;
      }
      return parseCharEscape();
    }
    if (peek() == '[') {
      failAt(pos_, "[ cannot end a range");
      return std::nullopt;
    }
    return takeChar();
  }

  // "[:name:]" or "[:^name:]"; nullopt without an error when the text has another shape.
  std::optional<CharClass> parsePosixClass() {
    const size_t start = pos_;
    const size_t close = pattern_.find(":]", pos_ + 2);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view name = pattern_.substr(pos_ + 2, close - pos_ - 2);
    const bool negated = name.starts_with('^');
    if (negated) name.remove_prefix(1);
    for (char c : name) {
      // Not a name, so this is no POSIX class. pos_ has not moved, and the caller can read the
      // same text as a nested class.
      if (!isAsciiLetter(c)) return std::nullopt;
    }
    for (const PosixClass& posix : kPosixClasses) {
      if (posix.name != name) continue;
      CharClass set;
      for (const CodePointRange& range : posix.ranges) set.addRange(range.first, range.last);
      if (negated) set.negate();
      pos_ = close + 2;
      return set;
    }
    failAt(start, "unknown POSIX class");
    return std::nullopt;
  }

  // A view: the caller's text must outlast the parse. Group names are copied out of it.
  std::string_view pattern_;
  size_t pos_ = 0;
  std::string error_;
  uint32_t captureCount_ = 0;
  std::vector<std::string> names_;
};

}  // namespace

// The parser lives for this call alone, so the pattern's bytes are not needed by it afterwards.
Result<ParsedPattern> parsePattern(std::string_view pattern) {
  return Parser(pattern).run();
}

}  // namespace tv::regex
