// libFuzzer target for the pattern parser and compiler: any byte string either compiles or is
// rejected with a message, within the size bound; a compiled pattern is then run on a few
// texts, and find, isMatch and replaceAll must agree with each other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "regex/program.h"
#include "regex/regex.h"

namespace {

using tv::regex::Match;
using tv::regex::Regex;

// Patterns are compiled with a bound of the target's own, far below the product's limit
// (kMaxProgramBytes, held by the unit tests): a counted repetition such as a{1,189999} takes
// a fraction of a second to compile and search in a release build but tens of seconds under
// the sanitizers, and a fuzzer that meets many of them reads a few inputs a second. A larger
// program fails to compile as soon as it outgrows the bound, and the input is skipped.
constexpr size_t kFuzzedProgramBytes = 64 * 1024;

void checkOnText(const Regex& regex, std::string_view text) {
  const std::optional<Match> first = regex.find(text);
  TV_FUZZ_CHECK(regex.isMatch(text) == first.has_value());
  if (first) TV_FUZZ_CHECK(first->begin <= first->end && first->end <= text.size());

  std::string replaced;
  const bool changed = regex.replaceAll(text, "<>", replaced);
  TV_FUZZ_CHECK(changed == first.has_value());
  if (changed) {
    // Everything before the first match is kept, then the first replacement follows.
    TV_FUZZ_CHECK(replaced.compare(0, first->begin, text.substr(0, first->begin)) == 0);
    TV_FUZZ_CHECK(replaced.compare(first->begin, 2, "<>") == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view pattern(reinterpret_cast<const char*>(data), size);
  tv::Result<Regex> compiled = Regex::compile(pattern, kFuzzedProgramBytes);
  if (!compiled) {
    TV_FUZZ_CHECK(!compiled.error().empty());
    return 0;
  }
  const Regex& regex = *compiled;
  TV_FUZZ_CHECK(regex.pattern() == pattern);
  TV_FUZZ_CHECK(regex.program().insts.size() * sizeof(tv::regex::Inst) <= kFuzzedProgramBytes);

  checkOnText(regex, "");
  checkOnText(regex, pattern);
  checkOnText(regex, "Ab1 _\n\xC3\xA4\xCE\xA3\xE2\x80\xA8x\r\n\xF0\x9F\x98\x80 z9");
  checkOnText(regex, "\x1B[31mred\x1B[0m \xC2\x9B[1m card 4111-2222 \xFF\xC0 tail");
  return 0;
}
