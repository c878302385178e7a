#pragma once
// The compiled form of a pattern: a Thompson automaton over code points, run by the engines
// in engines.h. Instructions are stored in one vector and refer to each other by index.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "regex/dfa_cache_slot.h"
#include "regex/once_cell.h"
#include "regex/prefilter.h"
#include "regex/span_dfa.h"
#include "regex/syntax_tree.h"
#include "unicode/properties.h"

namespace tv::regex {

// A code point that stands for one byte of invalid UTF-8 in the text (see char_class.h).
inline constexpr char32_t kInvalidChar = 0x110000;

enum class Op : uint8_t {
  Char,    // consume `arg` (a code point), go to `out`
  Class,   // consume a member of classes[arg], go to `out`
  Split,   // try `out` first, then `arg`
  Jump,    // go to `out`
  Assert,  // go to `out` when `assertion` holds at the position
  Match,
};

struct Inst {
  Op op;
  Assertion assertion;
  uint32_t out;
  uint32_t arg;
};

// A class as the engines test it: a bitmap for ASCII, sorted ranges for the rest.
struct ClassMatcher {
  uint64_t ascii[2] = {0, 0};
  std::vector<CodePointRange> ranges;  // members from U+0080 up
  bool matchesInvalid = false;

  bool matches(char32_t c) const {
    if (c < 0x80) return (ascii[c >> 6] >> (c & 63)) & 1;
    if (c == kInvalidChar) return matchesInvalid;
    return unicode::inRanges(ranges, c);
  }
};

// A number of its own for every program made in the process.
inline uint64_t newProgramId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

struct ReachTables;
struct DfaColumns;

struct Program {
  // Out of line, where the types its cells own are complete: an inline one would delete them
  // as incomplete types, without running their destructors.
  Program();
  Program(Program&&) noexcept;
  ~Program();

  uint64_t id = newProgramId();
  // Where each thread keeps its lazy DFAs for the program (lazy_dfa_cache.h).
  DfaCacheSlot cacheSlot;
  std::string pattern;
  std::vector<Inst> insts;
  std::vector<ClassMatcher> classes;
  uint32_t start = 0;
  uint32_t captureCount = 0;
  // Every match begins at the start of the text (\A or ^ without (?m) on every path).
  bool anchoredStart = false;
  Prefilter prefilter;
  // The reversed program (compiler.h), from which the DFAs that find where a match begins are
  // built; null in a reversed program, or when it would be too large.
  std::unique_ptr<const Program> reversed;

  // Built on first use and shared by every thread (once_cell.h), so that compiling a pattern
  // builds no DFA and a pattern whose literal never occurs costs no more than compiling it.
  // The span DFAs, or null when the pattern needs too many states (the lazy DFAs search it).
  // Read inline on every search; built out of line.
  const SpanDfas* spanDfas() const {
    const std::optional<SpanDfas>* dfas = spanDfas_.built();
    if (!dfas) [[unlikely]]
      dfas = &buildSpanDfas();
    return dfas->has_value() ? &**dfas : nullptr;
  }
  // What replaceAll's match iterator reads of the program (reach_filter.h).
  const ReachTables& reachTables() const;
  // The characters that its DFAs tell apart (dfa_states.h).
  const DfaColumns& columns() const;

 private:
  const std::optional<SpanDfas>& buildSpanDfas() const;

  OnceCell<DfaColumns> columns_;
  OnceCell<std::optional<SpanDfas>> spanDfas_;
  OnceCell<ReachTables> reachTables_;
};

}  // namespace tv::regex
