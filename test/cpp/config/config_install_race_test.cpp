// Several threads install at the same moment; the slot is process-wide, so this program holds
// only this race.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "config/config_in_force.h"

namespace tv::config {
namespace {

TEST(ConfigInForce, RacingInstallsHaveOneWinner) {
  // Half the threads carry one text, half another: every thread with the winning text answers
  // true (the same text confirms), every other one false.
  const std::string texts[2] = {R"({"maxDepth": 1, "redactPatterns": ["a+b", "\\d{3}"]})",
                                R"({"maxDepth": 2, "maskingRules": [["(?:x|y)+z", "i"]]})"};
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<char> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      answers[t] = configureNative(texts[t % 2]);
    });
  }
  for (std::thread& thread : threads) thread.join();

  const CompiledConfig& winner = currentConfig();
  const int winning = winner.sourceJson == texts[0] ? 0 : 1;
  ASSERT_EQ(winner.sourceJson, texts[winning]);
  EXPECT_EQ(winner.settings.maxDepth, static_cast<uint32_t>(winning + 1));
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(answers[t], t % 2 == winning) << "thread " << t;
}

}  // namespace
}  // namespace tv::config
