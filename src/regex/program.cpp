/*
 * Each getter hands its cell a builder that reads this program. Building the reach tables calls
 * columns(), so the columns must not in turn depend on them.
 */
#include "regex/program.h"

#include "regex/dfa_states.h"
#include "regex/reach_filter.h"

namespace tv::regex {

Program::Program() = default;
Program::Program(Program&&) noexcept = default;
Program::~Program() = default;

const std::optional<SpanDfas>& Program::buildSpanDfas() const {
  return spanDfas_.get([&] { return SpanDfas::build(*this); });
}

const DfaColumns& Program::columns() const {
  return columns_.get([&] { return DfaColumns(*this); });
}

const ReachTables& Program::reachTables() const {
  return reachTables_.get([&] { return ReachTables(*this); });
}

}  // namespace tv::regex
