#pragma once
// Shared pieces of the helper tests: the clean-process fixture and case naming for tables.

#include <ostream>
#include <string>

#include "support/TestSupport.h"

namespace helperstest {

class HelpersTest : public testsupport::EngineTest {};

// Names a parameterised test after its case's `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
        return p.param.name;
    }
};

namespace {
// Failure messages name a table case instead of dumping its bytes.
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
}  // namespace

template <class Case>
class HelpersTableTest : public HelpersTest, public ::testing::WithParamInterface<Case> {};

}  // namespace helperstest
