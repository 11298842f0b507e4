#pragma once
// Shared pieces of the helper tests: the clean-process fixture and case naming for tables.

#include <gtest/gtest.h>

#include "support/Cases.h"
#include "support/TestSupport.h"

namespace helperstest {

class HelpersTest : public testsupport::EngineTest {};

using testsupport::CaseName;

namespace {
// Failure messages name a table case instead of dumping its bytes.
using testsupport::PrintTo;
}  // namespace

template <class Case>
class HelpersTableTest : public HelpersTest, public ::testing::WithParamInterface<Case> {};

}  // namespace helperstest
