#include "regex/dfa_alphabet.h"

#include <algorithm>
#include <map>
#include <optional>

#include "regex/program.h"
#include "unicode/properties.h"

namespace tv::regex {

namespace {

constexpr char32_t kEndOfCodePoints = 0x110000;  // also kInvalidChar
constexpr char32_t kTwoByteEnd = 0x800;

bool testsWords(const Program& program) {
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::kAssert && (inst.assertion == Assertion::kWordBoundary ||
                                   inst.assertion == Assertion::kNotWordBoundary)) {
      return true;
    }
  }
  return false;
}

void addBounds(std::vector<char32_t>& bounds, char32_t first, char32_t last) {
  if (last < 0x80) return;
  bounds.push_back(std::max<char32_t>(first, 0x80));
  if (last + 1 < kEndOfCodePoints) bounds.push_back(last + 1);
}

}  // namespace

DfaAlphabet DfaAlphabet::of(const Program& program) {
  const bool words = testsWords(program);
  std::vector<uint32_t> consuming;
  std::vector<char32_t> bounds = {0x80};
  for (uint32_t pc = 0; pc < program.insts.size(); ++pc) {
    const Inst& inst = program.insts[pc];
    if (inst.op == Op::kChar) {
      consuming.push_back(pc);
      addBounds(bounds, inst.arg, inst.arg);
    } else if (inst.op == Op::kClass) {
      consuming.push_back(pc);
      for (const CodePointRange& range : program.classes[inst.arg].ranges) {
        addBounds(bounds, range.first, range.last);
      }
    }
  }
  if (words) {
    for (const CodePointRange& range : unicode::wordRanges()) {
      addBounds(bounds, range.first, range.last);
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  // Characters with the same answers from every instruction (and the same word class) share
  // a column.
  DfaAlphabet alphabet;
  std::map<std::vector<bool>, uint8_t> columnOfAnswers;
  const auto columnFor = [&](char32_t c) -> std::optional<uint8_t> {
    std::vector<bool> answers;
    answers.reserve(consuming.size() + 1);
    for (uint32_t pc : consuming) {
      const Inst& inst = program.insts[pc];
      answers.push_back(inst.op == Op::kChar ? inst.arg == c
                                             : program.classes[inst.arg].matches(c));
    }
    answers.push_back(words && c != kInvalidChar && unicode::isWordChar(c));
    auto [it, added] = columnOfAnswers.try_emplace(
        std::move(answers), static_cast<uint8_t>(alphabet.representatives_.size()));
    if (added) {
      if (alphabet.representatives_.size() == kMaxOtherColumns) return std::nullopt;
      alphabet.representatives_.push_back(c);
    }
    return it->second;
  };
  for (char32_t first : bounds) {
    const std::optional<uint8_t> column = columnFor(first);
    if (!column) return DfaAlphabet{};
    if (!alphabet.runColumn_.empty() && alphabet.runColumn_.back() == *column) continue;
    alphabet.starts_.push_back(first);
    alphabet.runColumn_.push_back(*column);
  }
  const std::optional<uint8_t> invalid = columnFor(kInvalidChar);
  if (!invalid) return DfaAlphabet{};
  alphabet.invalidColumn_ = *invalid;
  alphabet.twoByte_.resize(kTwoByteEnd - 0x80);
  size_t run = 0;
  for (char32_t c = 0x80; c < kTwoByteEnd; ++c) {
    while (run + 1 < alphabet.starts_.size() && alphabet.starts_[run + 1] <= c) ++run;
    alphabet.twoByte_[c - 0x80] = alphabet.runColumn_[run];
  }
  return alphabet;
}

uint32_t DfaAlphabet::columnOf(char32_t c) const {
  uint32_t column;
  if (c < kTwoByteEnd) {
    column = twoByte_[c - 0x80];
  } else if (c == kInvalidChar) {
    column = invalidColumn_;
  } else {
    const auto run = std::upper_bound(starts_.begin(), starts_.end(), c) - starts_.begin() - 1;
    column = runColumn_[run];
  }
  return kAsciiColumns + column;
}

}  // namespace tv::regex
