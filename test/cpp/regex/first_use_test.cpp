// A compiled pattern builds its DFAs and tables on first use and shares them: threads that
// search a pattern for the first time at the same moment wait for one build and get the
// answers that a pattern built by one thread gives.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "regex/engines.h"
#include "regex/match_iterator.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "search_helpers.h"

namespace tv::regex {
namespace {

using testing::describe;

// Every match of the match iterator (which reads the reach tables), as text.
std::string allMatches(const Program& program, std::string_view text) {
  MatchIterator matches(program, text);
  std::string out;
  while (const std::optional<Match> match = matches.next()) out += describe(*match) + " ";
  return out;
}

// What each search gives, from patterns compiled and searched on this thread alone.
struct Answers {
  std::string found;
  bool matched;
  std::string matches;
  bool operator==(const Answers&) const = default;
};

Answers answersOf(const Regex& regex, std::string_view text) {
  return {describe(regex.find(text, 1)), regex.isMatch(text), allMatches(regex.program(), text)};
}

TEST(RegexFirstUse, ThreadsThatMeetAPatternFirstTogetherShareOneBuild) {
  // Span DFAs, and lazy DFAs (too many states, or too large a program for span DFAs).
  const std::vector<std::string> patterns = {"\\b[a-z]+_[0-9]{2}\\b", "(?i)key\\s*=\\s*(\\w+)",
                                             "[ab]*a[ab]{14}c",       "(?:a{1,30}){1,30}c",
                                             "(?:[ab]{2,9}x){3,40}",  "(?:\\w{1,20}\\s){1,60}END"};
  std::string text = "key = value  name_42 and ";
  for (int i = 0; i < 300; ++i) text += "abba" + std::string(i % 7, 'a') + "x ";
  text += "END c";
  std::vector<Answers> want;
  for (const std::string& pattern : patterns) {
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok()) << pattern;
    want.push_back(answersOf(*regex, text));
  }
  for (int round = 0; round < 20; ++round) {
    std::vector<Regex> fresh;
    for (const std::string& pattern : patterns) fresh.push_back(*Regex::compile(pattern));
    constexpr int kThreads = 6;
    std::atomic<int> waiting{kThreads};
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
        }
        // Each thread meets the patterns in another order.
        for (size_t i = 0; i < fresh.size(); ++i) {
          const size_t p = (i + t) % fresh.size();
          mismatches[t] += !(answersOf(fresh[p], text) == want[p]);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) ASSERT_EQ(mismatches[t], 0) << "round " << round;
  }
}

}  // namespace
}  // namespace tv::regex
