#pragma once
// Every generator test starts from a clean process with all three random sources seeded from a
// fixed value, so a failure repeats. Helpers: Tubes(level) is a level's tubes as plain lists,
// Sorted(layout) a layout without its tube order, Messages() the message lines logged so far,
// CaseName names parameterised cases.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/generator/LevelGenerator.h"
#include "board/generator/RandomSeeds.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "support/TestSupport.h"

namespace generatortest {

using Layout = LevelGenerator::Layout;

constexpr std::int64_t FIXTURE_SEED = 20240601;

class GeneratorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SeedAllRandomSources(FIXTURE_SEED);
    }

    static ZEQ::Game& game() { return *ZEQ::Pool::Get<ZEQ::Game>(); }

    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& line : m_Log->Lines())
            if (line.severity == Engine::LogSeverity::Message) out.push_back(line.text);
        return out;
    }
};

// Names parameterised cases after their `name` member.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.name;
    }
};

inline Layout Tubes(const LevelData& level) {
    Layout out;
    for (const TubeData& tube : level.tubeData) out.push_back(tube.balls);
    return out;
}

inline Layout Sorted(Layout layout) {
    std::sort(layout.begin(), layout.end());
    return layout;
}

// How many balls of each colour id the layout holds.
inline std::map<int, int> ColourCounts(const Layout& layout) {
    std::map<int, int> counts;
    for (const auto& tube : layout)
        for (int id : tube) ++counts[id];
    return counts;
}

}  // namespace generatortest
