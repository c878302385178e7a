// Each thread's lazy DFAs: every pattern keeps its states from search to search, however many
// patterns a text runs through; a thread's DFAs stay within the budget when hundreds of
// patterns on several threads need more, and still answer as the Pike VM does; a program's
// cache slot goes to a later program once it is destroyed. Each test runs in a thread of its
// own, whose cache starts empty.

#include "regex/lazy_dfa_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "regex/engines.h"
#include "regex/program.h"
#include "regex/regex.h"
#include "search_helpers.h"

namespace tv::regex {
namespace {

using testing::describe;

std::string pikeVm(const Regex& regex, std::string_view text) {
  return describe(searchWith(Engine::PikeVm, regex.program(), text, 0, {.usePrefilter = false}));
}

// A pattern that the lazy DFAs search, made distinct from others by `copy` empty groups.
Regex lazyPattern(const std::string& pattern, size_t copy = 0) {
  std::string prefixed;
  for (size_t n = 0; n < copy; ++n) prefixed += "(?:)";
  Result<Regex> regex = Regex::compile(prefixed + pattern);
  EXPECT_TRUE(regex.ok()) << pattern;
  EXPECT_EQ(regex->program().spanDfas(), nullptr) << "not a lazy DFA's pattern: " << pattern;
  return std::move(*regex);
}

template <typename Body>
void inThreadOfItsOwn(Body body) {
  std::thread thread(body);
  thread.join();
}

TEST(RegexLazyDfaCache, KeepsEveryPatternsStatesFromSearchToSearch) {
  // Forty patterns, each met by every text: a cache of a few patterns' DFAs would build them
  // all again for every text.
  std::vector<Regex> regexes;
  for (size_t copy = 0; copy < 40; ++copy) {
    regexes.push_back(lazyPattern(
        "(?i)[\\w.-]{0,50}?(?:fox|dog)(?:[ \\t\\w.-]{0,20})[\\s=]{1,3}([a-z0-9]{24})", copy));
  }
  const std::string text =
      "The quick brown fox jumps over the lazy dog = 0123456789abcdefghijklmn, and the dog "
      "sleeps on while the fox runs into the woods near the river.";
  const std::string want = pikeVm(regexes[0], text);
  ASSERT_NE(want, "none");
  inThreadOfItsOwn([&] {
    for (const Regex& regex : regexes) EXPECT_EQ(describe(regex.find(text)), want);
    const LazyDfaCacheUse first = lazyDfaCacheUse();
    EXPECT_EQ(first.patterns, regexes.size());
    EXPECT_GT(first.states, regexes.size());
    for (int round = 0; round < 3; ++round) {
      for (const Regex& regex : regexes) EXPECT_EQ(describe(regex.find(text)), want);
    }
    const LazyDfaCacheUse later = lazyDfaCacheUse();
    EXPECT_EQ(later.states, first.states) << "states were built again";
    EXPECT_EQ(later.resets, 0u);
    EXPECT_LE(later.bytes, kLazyDfaThreadBudget);
  });
}

TEST(RegexLazyDfaCache, StaysWithinTheBudgetWithManyPatternsOnManyThreads) {
  // 200 patterns with a state per combination of the last 12 to 16 characters, on random
  // texts: together they need several budgets, so the DFAs are dropped and built again.
  std::vector<Regex> regexes;
  for (size_t i = 0; i < 200; ++i) {
    regexes.push_back(lazyPattern("[ab]*a[ab]{" + std::to_string(12 + i % 5) + "}c", i / 5));
  }
  std::mt19937 random(7);
  std::vector<std::string> texts(2);
  for (std::string& text : texts) {
    for (int i = 0; i < 2500; ++i) text += "ab"[random() & 1];
    text += "c";
  }
  std::vector<std::vector<std::string>> want(texts.size());
  for (size_t t = 0; t < texts.size(); ++t) {
    for (const Regex& regex : regexes) want[t].push_back(pikeVm(regex, texts[t]));
  }
  constexpr int kThreads = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<size_t> mostBytes(kThreads, 0);
  std::vector<size_t> resets(kThreads, 0);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (size_t round = 0; round < 2; ++round) {
        const size_t t = (thread + round) % texts.size();
        for (size_t i = 0; i < regexes.size(); ++i) {
          mismatches[thread] += describe(regexes[i].find(texts[t])) != want[t][i];
          mostBytes[thread] = std::max(mostBytes[thread], lazyDfaCacheUse().bytes);
        }
      }
      resets[thread] = lazyDfaCacheUse().resets;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int thread = 0; thread < kThreads; ++thread) {
    EXPECT_EQ(mismatches[thread], 0) << "thread " << thread;
    EXPECT_LE(mostBytes[thread], kLazyDfaThreadBudget) << "thread " << thread;
    EXPECT_GT(mostBytes[thread], kLazyDfaThreadBudget / 2) << "the budget was not reached";
    EXPECT_GT(resets[thread], 0u) << "thread " << thread;
  }
}

TEST(RegexLazyDfaCache, GivesADestroyedProgramsSlotToTheNextOne) {
  inThreadOfItsOwn([] {
    const Regex kept = lazyPattern("(?:a{1,30}){1,30}c");
    const std::string text = std::string(100, 'a') + "c";
    const std::string want = pikeVm(kept, text);
    EXPECT_EQ(describe(kept.find(text)), want);
    const size_t keptStates = lazyDfaCacheUse().states;
    // Each pattern takes the slot the one before it left, and finds its own DFAs there, not
    // its predecessor's.
    for (int n = 1; n <= 50; ++n) {
      const Regex passing = lazyPattern("(?:a{1," + std::to_string(20 + n) + "}){1,20}c");
      EXPECT_EQ(describe(passing.find(text)), pikeVm(passing, text)) << n;
      EXPECT_EQ(lazyDfaCacheUse().patterns, 2u);
    }
    EXPECT_EQ(describe(kept.find(text)), want);
    EXPECT_EQ(lazyDfaCacheUse().resets, 0u);
    EXPECT_GE(lazyDfaCacheUse().states, keptStates);
  });
}

}  // namespace
}  // namespace tv::regex
