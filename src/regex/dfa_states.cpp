#include "regex/dfa_states.h"

#include <algorithm>
#include <map>

#include "regex/closure.h"
#include "regex/program.h"

namespace tv::regex {

std::vector<ColumnGroup> groupColumns(const Program& program, const DfaAlphabet& alphabet) {
  std::vector<ColumnGroup> groups;
  std::map<std::vector<bool>, size_t> groupOf;
  for (size_t column = 0; column < alphabet.columns(); ++column) {
    const char32_t c = column < DfaAlphabet::kAsciiColumns ? static_cast<char32_t>(column)
                                                           : alphabet.representative(column);
    const Lookahead after = lookaheadOf(c);
    const Context context = contextAfter(c);
    std::vector<bool> answers = {after == BeforeWord, after == BeforeNewline};
    for (const Inst& inst : program.insts) {
      if (inst.op == Op::Char) answers.push_back(inst.arg == c);
      if (inst.op == Op::Class) answers.push_back(program.classes[inst.arg].matches(c));
    }
    auto [it, added] = groupOf.try_emplace(std::move(answers), groups.size());
    if (added) groups.push_back({c, after, context, {}});
    groups[it->second].columns.push_back(static_cast<uint32_t>(column));
  }
  return groups;
}

DfaColumns::DfaColumns(const Program& program)
    : alphabet(DfaAlphabet::of(program)), groups(groupColumns(program, alphabet)) {
  groupOf.resize(alphabet.columns());
  for (size_t g = 0; g < groups.size(); ++g) {
    for (uint32_t column : groups[g].columns) groupOf[column] = static_cast<uint8_t>(g);
  }
}

Context backwardContext(Lookahead next) {
  switch (next) {
    case BeforeWord:
      return AfterWord;
    case BeforeNewline:
      return AfterNewline;
    case BeforeOther:
      return AfterOther;
    case BeforeEnd:
      break;
  }
  return AtTextStart;
}

Lookahead backwardLookahead(Context before) {
  switch (before) {
    case AfterWord:
      return BeforeWord;
    case AfterNewline:
      return BeforeNewline;
    case AfterOther:
      return BeforeOther;
    case AtTextStart:
      break;
  }
  return BeforeEnd;
}

DfaStepper::DfaStepper(const Program& program, bool leftmostFirst)
    : program_(program),
      leftmostFirst_(leftmostFirst),
      closed_(program.insts.size(), 0),
      added_(program.insts.size(), 0) {
  // A close() starts from at most every state and pushes at most two more per state it
  // expands: the stack never grows past this, and bytes() stays what it is.
  stack_.reserve(3 * program.insts.size());
}

DfaKey DfaStepper::initial(Context context) const {
  DfaKey key{{}, context, false};
  if (!program_.anchoredStart || context == AtTextStart) key.states.push_back(program_.start);
  return key;
}

bool DfaStepper::close(const DfaKey& key, Lookahead after, std::vector<uint32_t>& consuming) {
  ++closeGeneration_;
  consuming.clear();
  bool matched = false;
  stack_.assign(key.states.rbegin(), key.states.rend());
  followEmptyEdges(
      program_.insts, stack_,
      [&](uint32_t pc) {
        // Finding leftmost-first ends, the states behind a Match can no longer win.
        if ((matched && leftmostFirst_) || closed_[pc] == closeGeneration_) return false;
        closed_[pc] = closeGeneration_;
        ++work_;
        return true;
      },
      [&](Assertion assertion) { return holds(assertion, key.context, after); },
      [&](uint32_t pc, const Inst& inst) {
        if (inst.op == Op::Match) {
          matched = true;
        } else {
          consuming.push_back(pc);
        }
      });
  return matched;
}

void DfaStepper::add(std::vector<uint32_t>& states, uint32_t pc) {
  if (added_[pc] == addGeneration_) return;
  added_[pc] = addGeneration_;
  states.push_back(pc);
}

DfaKey DfaStepper::step(const DfaKey& key, const std::vector<uint32_t>& consuming,
                        bool matchedBefore, const ColumnGroup& group) {
  DfaKey stepped{{}, group.context, false};
  ++addGeneration_;
  work_ += consuming.size();
  for (uint32_t pc : consuming) {
    const Inst& inst = program_.insts[pc];
    const bool consumes = inst.op == Op::Char ? inst.arg == group.member
                                              : program_.classes[inst.arg].matches(group.member);
    if (consumes) add(stepped.states, inst.out);
  }
  if (leftmostFirst_) {
    stepped.matched = key.matched || matchedBefore;
    // Until a match ends, a new attempt (of the lowest priority) begins at every character.
    if (!stepped.matched && !program_.anchoredStart) add(stepped.states, program_.start);
  } else {
    std::sort(stepped.states.begin(), stepped.states.end());
  }
  return stepped;
}

}  // namespace tv::regex
