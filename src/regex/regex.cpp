#include "regex/regex.h"

#include <algorithm>

#include "regex/compiler.h"
#include "regex/engines.h"
#include "regex/match_iterator.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/text_input.h"

namespace tv::regex {

Result<Regex> Regex::compile(std::string_view pattern, size_t maxProgramBytes) {
  maxProgramBytes = std::min(maxProgramBytes, kMaxProgramBytes);
  Result<ParsedPattern> parsed = parsePattern(pattern);
  if (!parsed) return fail(parsed.error());
  Result<Program> program = compileProgram(*parsed, pattern, Direction::Forward, maxProgramBytes);
  if (!program) return fail(program.error());
  program->prefilter = buildPrefilter(*parsed->root, *program);
  // The DFAs and the match iterator's tables are built on first use (program.h).
  Result<Program> reverse = compileProgram(*parsed, pattern, Direction::Reverse, maxProgramBytes);
  if (reverse) program->reversed = std::make_unique<const Program>(std::move(*reverse));
  return Regex(std::make_shared<const Program>(std::move(*program)));
}

Regex::Regex(std::shared_ptr<const Program> program) : program_(std::move(program)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::~Regex() = default;

const std::string& Regex::pattern() const {
  return program_->pattern;
}

namespace {

// Texts too short for any match, then the required literals, tested before anything else. Sets
// `from` forward when every match begins with the literal; gives the match itself when the pattern
// is only that literal.
enum class Screen { NoMatch, Matched, Search };

// How much text replaceAll's searches may read, per byte of the text and in all, before the
// match iterator takes over.
constexpr size_t kSearchReadingFactor = 4;
constexpr size_t kSearchReadingSlack = 4096;

Screen screenLiteral(const Prefilter& prefilter, std::string_view text, size_t& from,
                     Match& match) {
  if (from > text.size() || text.size() - from < prefilter.minLength) return Screen::NoMatch;
  if (prefilter.hasLiteral) {
    const size_t at = prefilter.findLiteral(text, from);
    if (at == std::string_view::npos) return Screen::NoMatch;
    if (prefilter.literalIsWholePattern) {
      match = {at, at + prefilter.literal.size()};
      return Screen::Matched;
    }
    if (prefilter.literalIsPrefix) from = at;
    if (prefilter.hasGuard && prefilter.findGuard(text, from) == std::string_view::npos) {
      return Screen::NoMatch;
    }
  }
  return Screen::Search;
}

// The leftmost-first match at or after `from`, and in `readTo` how far its search read the text:
// where the DFAs stopped, the end of the text when the engines searched.
std::optional<Match> findReading(const Program& program, std::string_view text, size_t from,
                                 size_t& readTo) {
  readTo = text.size();
  Match match{};
  switch (screenLiteral(program.prefilter, text, from, match)) {
    case Screen::NoMatch:
      return std::nullopt;
    case Screen::Matched:
      readTo = match.end;
      return match;
    case Screen::Search:
      break;
  }
  const SpanSearch span = dfaFindSpan(program, text, from);
  if (span.answer == SpanDfa::Answer::Match) {
    readTo = span.readTo;
    return span.match;
  }
  if (span.answer == SpanDfa::Answer::NoMatch) return std::nullopt;
  const Engine engine = chooseEngine(program, text.size() - from);
  return searchWith(engine, program, text, from, {});
}

}  // namespace

bool Regex::isMatch(std::string_view text) const {
  size_t from = 0;
  Match match{};
  switch (screenLiteral(program_->prefilter, text, from, match)) {
    case Screen::NoMatch:
      return false;
    case Screen::Matched:
      return true;
    case Screen::Search:
      break;
  }
  const SpanDfa::Answer answer = dfaHasMatch(*program_, text, from);
  if (answer != SpanDfa::Answer::Unknown) return answer == SpanDfa::Answer::Match;
  const Engine engine = chooseEngine(*program_, text.size() - from);
  return searchWith(engine, *program_, text, from, {.earliest = true}).has_value();
}

std::optional<Match> Regex::find(std::string_view text, size_t from) const {
  size_t readTo;
  return findReading(*program_, text, from, readTo);
}

bool Regex::replaceAll(std::string_view text, std::string_view replacement, std::string& out,
                       size_t from) const {
  size_t readTo;
  std::optional<Match> match = findReading(*program_, text, from, readTo);
  if (!match) return false;  // most texts: nothing more is set up
  // The result is built in `out` itself (keeping its buffer) unless `text` lies in it.
  const bool textInOut =
      !text.empty() && text.data() >= out.data() && text.data() < out.data() + out.capacity();
  std::string local;
  std::string& result = textInOut ? local : out;
  result.clear();
  size_t copied = 0;  // text before this offset is in `result`
  size_t lastEnd = std::string_view::npos;
  const auto replace = [&](const Match& taken) {
    result.append(text.substr(copied, taken.begin - copied));
    result.append(replacement);
    copied = lastEnd = taken.end;
  };
  // A search reads on past its match while a thread of higher priority than the match stays
  // alive, at worst to the end of the text, so searching again after every match can take
  // time quadratic in the text. Where the searches read little past their matches they are the
  // fastest walk; once they have read the text a few times over, the match iterator walks the
  // rest in one pass.
  const size_t readingBudget = kSearchReadingFactor * text.size() + kSearchReadingSlack;
  size_t reading = readTo - from;
  size_t pos = from;
  for (;;) {
    if (match->begin == match->end && match->begin == lastEnd) {
      // An empty match where the previous match ended is not taken.
      if (match->begin >= text.size()) break;
      pos = nextCharPosition(text, match->begin);
    } else {
      replace(*match);
      pos = match->end;
    }
    if (reading > readingBudget) {
      MatchIterator rest(*program_, text, pos, lastEnd);
      while (const std::optional<Match> next = rest.next()) replace(*next);
      break;
    }
    match = findReading(*program_, text, pos, readTo);
    if (!match) break;
    reading += readTo - pos;
  }
  result.append(text.substr(copied));
  if (textInOut) out = std::move(local);
  return true;
}

}  // namespace tv::regex
