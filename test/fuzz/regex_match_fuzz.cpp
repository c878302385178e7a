// libFuzzer target that runs every matching engine on the same pattern and text and requires
// identical answers. The input is the pattern, a NUL byte, then the text (without a NUL byte
// the whole input serves as both). The search is repeated from the end of each match, the way
// replaceAll walks the text, so that later starting points are compared too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_checks.h"
#include "regex/engines.h"
#include "regex/regex.h"
#include "unicode/utf8.h"

namespace {

using tv::regex::Engine;
using tv::regex::Match;
using tv::regex::Program;
using tv::regex::Regex;
using tv::regex::SearchOptions;

constexpr int kMaxSearches = 64;

bool sameSpan(const std::optional<Match>& a, const std::optional<Match>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->begin == b->begin && a->end == b->end);
}

// One character further on; an invalid byte counts as one character of its own.
size_t nextBoundary(std::string_view text, size_t at) {
  const uint32_t length = tv::unicode::decodeUtf8(text, at).length;
  return at + (length == 0 ? 1 : length);
}

std::optional<Match> compareAt(const Regex& regex, std::string_view text, size_t from) {
  const Program& program = regex.program();
  const std::optional<Match> expected =
      tv::regex::searchWith(Engine::kPikeVm, program, text, from, {false, false});
  if (expected) {
    TV_FUZZ_CHECK(from <= expected->begin && expected->begin <= expected->end);
    TV_FUZZ_CHECK(expected->end <= text.size());
  }
  for (Engine engine : {Engine::kPikeVm, Engine::kBacktracker}) {
    for (bool prefilter : {false, true}) {
      const SearchOptions leftmost{false, prefilter};
      TV_FUZZ_CHECK(
          sameSpan(tv::regex::searchWith(engine, program, text, from, leftmost), expected));
      // An earliest search only has to find some match when there is one.
      const SearchOptions earliest{true, prefilter};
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

  tv::Result<Regex> compiled = Regex::compile(pattern);
  if (!compiled) return 0;
  const Regex& regex = *compiled;

  const std::optional<Match> first = compareAt(regex, text, 0);
  TV_FUZZ_CHECK(regex.isMatch(text) == first.has_value());

  std::optional<Match> match = first;
  for (int i = 0; match && i < kMaxSearches; ++i) {
    size_t from = match->end;
    if (match->begin == match->end) {
      if (from >= text.size()) break;
      from = nextBoundary(text, from);
    }
    match = compareAt(regex, text, from);
  }
  return 0;
}
