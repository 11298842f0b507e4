#pragma once
// Tables of cases. A case with a `name` prints as that name in failure messages (bring PrintTo in
// with `using testsupport::PrintTo;` inside the namespace the cases are declared in, where
// GoogleTest's argument-dependent lookup finds it), and CaseName names a parameterised test
// after its case.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

template <class Case>
    requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
        return p.param.name;
    }
};

}  // namespace testsupport
