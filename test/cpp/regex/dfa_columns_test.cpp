// The column groups of the DFA alphabet: two columns share a group exactly when the
// assertions and every instruction of the program treat their members alike, checked against
// that definition, instruction by instruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/dfa_states.h"
#include "regex/program.h"
#include "regex/regex.h"

namespace tv::regex {
namespace {

char32_t memberOf(const DfaAlphabet& alphabet, size_t column) {
  return column < DfaAlphabet::kAsciiColumns ? static_cast<char32_t>(column)
                                             : alphabet.representative(column);
}

// What the assertions and each instruction answer for a character.
std::vector<bool> answersFor(const Program& program, char32_t c) {
  std::vector<bool> answers = {lookaheadOf(c) == BeforeWord, lookaheadOf(c) == BeforeNewline};
  for (const Inst& inst : program.insts) {
    if (inst.op == Op::Char) answers.push_back(inst.arg == c);
    if (inst.op == Op::Class) answers.push_back(program.classes[inst.arg].matches(c));
  }
  return answers;
}

TEST(RegexDfaColumns, GroupColumnsThatEveryInstructionTreatsAlike) {
  const char* const patterns[] = {
      "abc",
      "(?i)[\\w.-]{0,5}?(?:fox|dog)[\\s=]{1,3}([a-z0-9]{4})",
      "\\bword\\b|\\d+",
      "a{1,200}b",
      "[^\\n]*\\n",
      "\\p{Greek}+|\\p{Lu}\\pL*|\xC3\xA9",
      "(?s).\\B.",
      "x[\xD0\x90-\xD0\xAF]\\S",
  };
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    Result<Regex> regex = Regex::compile(pattern);
    ASSERT_TRUE(regex.ok());
    const Program& program = regex->program();
    const DfaColumns& columns = program.columns();
    const size_t count = columns.alphabet.columns();
    ASSERT_EQ(columns.groupOf.size(), count);
    std::vector<std::vector<bool>> answers;
    for (size_t column = 0; column < count; ++column) {
      answers.push_back(answersFor(program, memberOf(columns.alphabet, column)));
    }
    for (size_t a = 0; a < count; ++a) {
      const ColumnGroup& group = columns.groups[columns.groupOf[a]];
      EXPECT_EQ(answersFor(program, group.member), answers[a]) << "column " << a;
      for (size_t b = a + 1; b < count; ++b) {
        EXPECT_EQ(columns.groupOf[a] == columns.groupOf[b], answers[a] == answers[b])
            << "columns " << a << " and " << b;
      }
    }
    // Groups are named in the order of their first columns.
    for (size_t g = 1; g < columns.groups.size(); ++g) {
      EXPECT_LT(columns.groups[g - 1].columns.front(), columns.groups[g].columns.front());
    }
  }
}

}  // namespace
}  // namespace tv::regex
