#include "regex/dfa_states.h"

#include <algorithm>

#include "regex/closure.h"
#include "regex/program.h"

namespace tv::regex {

namespace {

// Splits every group of columns by one test: columns stay together only when they were
// together and the test answers alike for them. Group numbers are only names here.
template <typename Test>
void refine(std::vector<uint32_t>& groupOf, uint32_t& groups, Test test) {
  std::vector<uint32_t> renamed(2 * size_t{groups}, UINT32_MAX);
  uint32_t next = 0;
  for (size_t column = 0; column < groupOf.size(); ++column) {
    uint32_t& name = renamed[2 * size_t{groupOf[column]} + (test(column) ? 1 : 0)];
    if (name == UINT32_MAX) name = next++;
    groupOf[column] = name;
  }
  groups = next;
}

}  // namespace

// Columns are told apart by what the assertions see of their member and by every distinct
// character and class the program reads: one pass over the columns per distinct test, rather
// than one answer per instruction, so that a counted repetition expanded a thousandfold costs
// what the pattern does.
std::vector<ColumnGroup> groupColumns(const Program& program, const DfaAlphabet& alphabet) {
  std::vector<char32_t> members(alphabet.columns());
  for (size_t column = 0; column < members.size(); ++column) {
    members[column] = column < DfaAlphabet::kAsciiColumns ? static_cast<char32_t>(column)
                                                          : alphabet.representative(column);
  }
  std::vector<uint32_t> groupOf(members.size(), 0);
  uint32_t groups = 1;
  refine(groupOf, groups,
         [&](size_t column) { return lookaheadOf(members[column]) == BeforeWord; });
  refine(groupOf, groups,
         [&](size_t column) { return lookaheadOf(members[column]) == BeforeNewline; });
  std::vector<char32_t> characters;
  std::vector<uint32_t> classes;
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::Char) characters.push_back(inst.arg);
    if (inst.op == Op::Class) classes.push_back(inst.arg);
  }
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  for (const char32_t c : characters) {
    refine(groupOf, groups, [&](size_t column) { return members[column] == c; });
  }
  for (const uint32_t index : classes) {
    const ClassMatcher& matcher = program.classes[index];
    refine(groupOf, groups, [&](size_t column) { return matcher.matches(members[column]); });
  }
  // Named again in the order of their first columns.
  std::vector<ColumnGroup> result;
  std::vector<uint32_t> place(groups, UINT32_MAX);
  for (size_t column = 0; column < members.size(); ++column) {
    uint32_t& at = place[groupOf[column]];
    if (at == UINT32_MAX) {
      const char32_t c = members[column];
      at = static_cast<uint32_t>(result.size());
      result.push_back({c, lookaheadOf(c), contextAfter(c), {}});
    }
    result[at].columns.push_back(static_cast<uint32_t>(column));
  }
  return result;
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
