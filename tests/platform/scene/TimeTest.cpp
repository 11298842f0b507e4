// Frame time: scaled and unscaled steps, time since start, frame count, and the fixed steps
// a frame runs at fixedDeltaTime.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::Time;

struct StepCase {
    const char* name;
    float timeScale;
    double step;          // real seconds per frame
    float deltaTime;      // what a frame sees
    float unscaledDelta;
};

class TimeStepTest : public SceneTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TimeStepTest, FramesAdvanceScaledAndRealTime) {
    const StepCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    Frames(4, c.step);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), c.deltaTime);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), c.unscaledDelta);
    EXPECT_DOUBLE_EQ(Time::SinceStart(), 4.0 * c.deltaTime);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 4.0 * c.step);
    EXPECT_EQ(Time::FrameCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TimeStepTest,
    ::testing::Values(StepCase{"Normal", 1.0f, 0.25, 0.25f, 0.25f}, StepCase{"HalfSpeed", 0.5f, 0.25, 0.125f, 0.25f},
                      StepCase{"DoubleSpeed", 2.0f, 0.125, 0.25f, 0.125f},
                      StepCase{"Paused", 0.0f, 0.25, 0.0f, 0.25f},
                      // A long stall (a debugger stop) is not a jump in game time; real time still counts it.
                      StepCase{"Stall", 1.0f, 2.0, Time::MAX_DELTA_TIME, Time::MAX_DELTA_TIME}),
    CaseName{});

// Counts the fixed steps of each frame and checks what they see.
class FixedCounter : public Engine::Component {
public:
    std::vector<int> perFrame;
    bool sawFixedDelta = true;  // every fixed step saw fixedDeltaTime
    bool sawFrameStep = true;   // no per-frame step ran as a fixed one

protected:
    void FixedUpdate() override {
        Grow();
        ++perFrame.back();
        sawFixedDelta = sawFixedDelta && Time::InFixedStep() && Time::DeltaTime() == Time::FixedDeltaTime();
    }
    void Update() override {
        Grow();
        sawFrameStep = sawFrameStep && !Time::InFixedStep();
    }

private:
    void Grow() {
        if (perFrame.size() < static_cast<std::size_t>(Time::FrameCount())) perFrame.resize(Time::FrameCount());
    }
};

struct FixedCase {
    const char* name;
    float fixedDelta;
    double step;
    float timeScale;
    std::vector<int> perFrame;
};

class FixedStepTest : public SceneTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, FixedStepsKeepPaceWithScaledTime) {
    const FixedCase& c = GetParam();
    Time::SetFixedDeltaTime(c.fixedDelta);
    Time::SetTimeScale(c.timeScale);
    auto* counter = Make("O")->AddComponent<FixedCounter>();
    Frames(static_cast<int>(c.perFrame.size()), c.step);
    EXPECT_EQ(counter->perFrame, c.perFrame);
    EXPECT_TRUE(counter->sawFixedDelta);
    EXPECT_TRUE(counter->sawFrameStep);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, FixedStepTest,
    ::testing::Values(FixedCase{"OnePerFrame", 0.25f, 0.25, 1.0f, {1, 1, 1, 1}},
                      FixedCase{"EveryOtherFrame", 0.25f, 0.125, 1.0f, {0, 1, 0, 1}},
                      FixedCase{"CarriesTheRemainder", 0.125f, 0.3125, 1.0f, {2, 3, 2, 3}},
                      FixedCase{"HalfSpeed", 0.0625f, 0.25, 0.5f, {2, 2, 2}},
                      FixedCase{"Paused", 0.125f, 0.25, 0.0f, {0, 0, 0}}),
    CaseName{});

}  // namespace
}  // namespace scenetest
