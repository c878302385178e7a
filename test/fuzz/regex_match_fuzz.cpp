// libFuzzer target that runs every matching engine on the same pattern and text and requires
// identical answers. The input is the pattern, a NUL byte, then the text (without a NUL byte
// the whole input serves as both). The search is repeated from the end of each match, the way
// replaceAll walks the text, so that later starting points are compared too; replaceAll must
// replace exactly the matches of that walk, and the match iterator (the one pass replaceAll
// takes over long texts) must find them, whatever the size of its blocks. On short texts the
// Pike VM must also agree with the tree-walking backtracker that defines leftmost-first order,
// wherever that one finishes within its steps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpp/regex/backtrack_reference.h"
#include "fuzz_checks.h"
#include "regex/engines.h"
#include "regex/match_iterator.h"
#include "regex/parser.h"
#include "regex/regex.h"
#include "unicode/utf8.h"

namespace {

using tv::regex::Engine;
using tv::regex::Match;
using tv::regex::Program;
using tv::regex::Regex;
using tv::regex::SearchOptions;
using tv::regex::testing::BacktrackReference;

constexpr int kMaxComparedSearches = 64;
// Patterns whose program would take more than this are skipped (they fail to compile as soon
// as the program outgrows it): every engine is run many times on each input, and under the
// sanitizers a large counted repetition would take seconds where the product's limit allows
// it. The product's limit (kMaxProgramBytes) is held by the unit tests.
constexpr size_t kFuzzedProgramBytes = 32 * 1024;
constexpr size_t kMaxReferenceText = 64;

bool sameSpan(const std::optional<Match>& a, const std::optional<Match>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->begin == b->begin && a->end == b->end);
}

// One character further on; an invalid byte counts as one character of its own.
size_t nextBoundary(std::string_view text, size_t at) {
  const uint32_t length = tv::unicode::decodeUtf8(text, at).length;
  return at + (length == 0 ? 1 : length);
}

std::optional<Match> compareAt(const Regex& regex, std::string_view text, size_t from,
                               BacktrackReference* reference) {
  const Program& program = regex.program();
  const std::optional<Match> expected =
      tv::regex::searchWith(Engine::PikeVm, program, text, from, {.usePrefilter = false});
  if (reference) {
    const std::optional<Match> defined = reference->find(from);
    if (!reference->exhausted()) TV_FUZZ_CHECK(sameSpan(defined, expected));
  }
  if (expected) {
    TV_FUZZ_CHECK(from <= expected->begin && expected->begin <= expected->end);
    TV_FUZZ_CHECK(expected->end <= text.size());
  }
  // Anchored at `from`, a search finds the leftmost match exactly when that begins at `from`.
  const std::optional<Match> anchoredExpected =
      expected && expected->begin == from ? expected : std::nullopt;
  for (Engine engine : {Engine::PikeVm, Engine::Backtracker, Engine::SpanDfa}) {
    const SearchOptions anchored{.anchored = true};
    TV_FUZZ_CHECK(
        sameSpan(tv::regex::searchWith(engine, program, text, from, anchored), anchoredExpected));
    for (bool prefilter : {false, true}) {
      const SearchOptions leftmost{.usePrefilter = prefilter};
      TV_FUZZ_CHECK(
          sameSpan(tv::regex::searchWith(engine, program, text, from, leftmost), expected));
      // An earliest search only has to find some match when there is one.
      const SearchOptions earliest{.earliest = true, .usePrefilter = prefilter};
      const std::optional<Match> any = tv::regex::searchWith(engine, program, text, from, earliest);
      TV_FUZZ_CHECK(any.has_value() == expected.has_value());
      if (any)
        TV_FUZZ_CHECK(from <= any->begin && any->begin <= any->end && any->end <= text.size());
    }
  }
  TV_FUZZ_CHECK(sameSpan(regex.find(text, from), expected));
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

  tv::Result<Regex> compiled = Regex::compile(pattern, kFuzzedProgramBytes);
  if (!compiled) return 0;
  const Regex& regex = *compiled;
  tv::Result<tv::regex::ParsedPattern> parsed = tv::regex::parsePattern(pattern);
  TV_FUZZ_CHECK(parsed.ok());
  std::optional<BacktrackReference> reference;
  if (text.size() <= kMaxReferenceText) reference.emplace(*parsed->root, text, 20000);
  BacktrackReference* const defined = reference ? &*reference : nullptr;

  const std::optional<Match> first = compareAt(regex, text, 0, defined);
  TV_FUZZ_CHECK(regex.isMatch(text) == first.has_value());

  // Walk the matches as replaceAll does, comparing every engine at the first starting points
  // and building replaceAll's expected output from the Pike VM's matches.
  std::string expected;
  std::vector<Match> walked;
  size_t copied = 0;
  size_t lastEnd = std::string_view::npos;
  size_t from = 0;
  for (int step = 0;; ++step) {
    const std::optional<Match> match =
        step < kMaxComparedSearches
            ? compareAt(regex, text, from, defined)
            : tv::regex::searchWith(Engine::PikeVm, regex.program(), text, from, {});
    if (!match) break;
    if (match->begin == match->end && match->begin == lastEnd) {
      if (match->begin >= text.size()) break;
      from = nextBoundary(text, match->begin);
      continue;
    }
    expected.append(text.substr(copied, match->begin - copied)).append("<>");
    walked.push_back(*match);
    copied = lastEnd = from = match->end;
  }
  // Blocks of one position, a few and the default; a cache cleared at every step.
  for (const tv::regex::ReachLimits limits :
       {tv::regex::ReachLimits{.blockPositions = 1}, tv::regex::ReachLimits{.blockPositions = 5},
        tv::regex::ReachLimits{}, tv::regex::ReachLimits{.cacheBytes = 0}}) {
    tv::regex::MatchIterator matches(regex.program(), text, 0, std::string_view::npos, limits);
    for (const Match& want : walked) TV_FUZZ_CHECK(sameSpan(matches.next(), want));
    TV_FUZZ_CHECK(!matches.next());
  }
  std::string replaced;
  const bool changed = regex.replaceAll(text, "<>", replaced);
  TV_FUZZ_CHECK(changed == (lastEnd != std::string_view::npos));
  if (changed) TV_FUZZ_CHECK(replaced == expected.append(text.substr(copied)));
  return 0;
}
