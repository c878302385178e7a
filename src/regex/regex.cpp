#include "regex/regex.h"

#include "regex/compiler.h"
#include "regex/engines.h"
#include "regex/parser.h"
#include "regex/program.h"
#include "regex/text_input.h"

namespace tv::regex {

Result<Regex> Regex::compile(std::string_view pattern) {
  Result<ParsedPattern> parsed = parsePattern(pattern);
  if (!parsed) return fail(parsed.error());
  Result<Program> program = compileProgram(*parsed, pattern);
  if (!program) return fail(program.error());
  program->prefilter = buildPrefilter(*parsed->root, *program);
  program->dfa = AsciiDfa::build(*program);
  if (program->dfa) {
    Result<Program> reverse = compileProgram(*parsed, pattern, Direction::kReverse);
    if (reverse) program->startDfa = AsciiDfa::build(*reverse, AsciiDfa::Mode::kReportMatches);
  }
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

// The cheap tests that run before any engine: the required literal, then the ASCII DFA.
// Sets `from` forward when every match begins with the literal; gives the match itself when
// the pattern is only that literal. `kExists` means a match exists but its span is unknown.
enum class Screen { kNoMatch, kMatched, kExists, kSearch };

Screen screen(const Program& program, std::string_view text, size_t& from, Match& match) {
  if (from > text.size()) return Screen::kNoMatch;
  const Prefilter& prefilter = program.prefilter;
  if (prefilter.hasLiteral) {
    const size_t at = prefilter.findLiteral(text, from);
    if (at == std::string_view::npos) return Screen::kNoMatch;
    if (prefilter.literalIsWholePattern) {
      match = {at, at + prefilter.literal.size()};
      return Screen::kMatched;
    }
    if (prefilter.literalIsPrefix) from = at;
  }
  if (program.dfa) {
    switch (program.dfa->search(text, from)) {
      case AsciiDfa::Answer::kNoMatch:
        return Screen::kNoMatch;
      case AsciiDfa::Answer::kMatch:
        return Screen::kExists;
      case AsciiDfa::Answer::kUnknown:
        break;
    }
  }
  return Screen::kSearch;
}

}  // namespace

bool Regex::isMatch(std::string_view text) const {
  size_t from = 0;
  Match match{};
  switch (screen(*program_, text, from, match)) {
    case Screen::kNoMatch:
      return false;
    case Screen::kMatched:
    case Screen::kExists:
      return true;
    case Screen::kSearch:
      break;
  }
  const Engine engine = chooseEngine(*program_, text.size() - from);
  return searchWith(engine, *program_, text, from, {.earliest = true}).has_value();
}

std::optional<Match> Regex::find(std::string_view text, size_t from) const {
  Match match{};
  switch (screen(*program_, text, from, match)) {
    case Screen::kNoMatch:
      return std::nullopt;
    case Screen::kMatched:
      return match;
    case Screen::kExists:
      if (program_->startDfa) {
        const AsciiDfa::Start start = program_->startDfa->leftmostStart(text, from);
        if (start.answer == AsciiDfa::Answer::kMatch) {
          // The engine only has to choose the end, from the one start that matches.
          const Engine engine = chooseEngine(*program_, text.size() - start.position);
          return searchWith(engine, *program_, text, start.position, {.anchored = true});
        }
      }
      break;
    case Screen::kSearch:
      break;
  }
  const Engine engine = chooseEngine(*program_, text.size() - from);
  return searchWith(engine, *program_, text, from, {});
}

bool Regex::replaceAll(std::string_view text, std::string_view replacement,
                       std::string& out) const {
  std::string result;
  bool replaced = false;
  size_t copied = 0;  // text before this offset is in `result`
  size_t lastEnd = std::string_view::npos;
  size_t pos = 0;
  while (std::optional<Match> match = find(text, pos)) {
    if (match->begin == match->end && match->begin == lastEnd) {
      // An empty match where the previous match ended is not taken.
      if (match->begin >= text.size()) break;
      pos = nextCharPosition(text, match->begin);
      continue;
    }
    result.append(text.substr(copied, match->begin - copied));
    result.append(replacement);
    copied = match->end;
    lastEnd = match->end;
    pos = match->end;
    replaced = true;
  }
  if (!replaced) return false;
  result.append(text.substr(copied));
  out = std::move(result);
  return true;
}

}  // namespace tv::regex
