// ResetProcessState: whatever a test left behind, the next one starts from a clean world.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"

namespace scenetest {
namespace {

// Each reset adds one through the step registered below. The test compares the value just before
// its reset with the value after it, so resets that ran earlier do not matter.
int s_ResetSteps = 0;
// Registration runs during static initialisation, before the first test starts; keeping the result
// lets the test assert that it succeeded.
const bool s_Registered = Engine::RegisterProcessReset([] { ++s_ResetSteps; });

Engine::Routine Forever(Journal* j) {
    for (;;) {
        j->push_back("tick");
        co_await Engine::NextFrame{};
    }
}

using ProcessStateTest = SceneTest;

TEST_F(ProcessStateTest, ResetLeavesACleanWorld) {
    ASSERT_TRUE(s_Registered);
    // What a clean process looks like.
    const auto freshRandom = Engine::Random::GetState();
    const int screenWidth = Engine::Screen::Width();

    // Leave a mess: objects, a survivor, a routine, a pending destruction, settings.
    world().LoadScene([&] {
        Engine::GameObject* keeper = Make("Keeper");
        Rec(keeper);
        world().DontDestroyOnLoad(keeper);
        Recorder* a = Rec(Make("A"));
        a->On("Start", [this, a] { a->StartRoutine(Forever(&m_Journal)); });
    });
    Frames(3);
    // A Ref, not a raw pointer, so that it can still be tested once the reset has removed the
    // object.
    Engine::Ref<Engine::GameObject> keeper = world().Find("Keeper");
    // No frame runs between this call and the reset, so the reset meets a destruction that is
    // still waiting.
    Engine::Destroy(world().Find("A"));
    Engine::Time::SetTimeScale(0.5f);
    Engine::Time::SetFixedDeltaTime(0.1f);
    Engine::Random::InitState(5);
    Engine::Random::Range(0, 10);
    Engine::Log::SetFilter(Engine::LogSeverity::Error);
    auto stale = std::make_shared<Engine::CaptureSink>();
    Engine::Log::AddSink(stale);
    Engine::Application::SetMode(Engine::RunMode::Editor);
    Engine::Screen::Set(640, 480, 96.0f);
    const int stepsBefore = s_ResetSteps;

    Engine::ResetProcessState();
    Engine::Log::SetStderrEnabled(false);
    // The journal still holds the ticks and calls of the old world; the exact list at the end
    // needs it empty.
    m_Journal.clear();

    EXPECT_FALSE(keeper);
    EXPECT_TRUE(world().Roots().empty());
    EXPECT_EQ(Engine::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(Engine::Time::FrameCount(), 0);
    EXPECT_EQ(Engine::Time::SinceStart(), 0.0);
    EXPECT_EQ(Engine::Time::RealtimeSinceStartup(), 0.0);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Engine::Random::GetState(), freshRandom);
    EXPECT_EQ(Engine::Log::Filter(), Engine::LogSeverity::Message);
    EXPECT_FALSE(Engine::Application::IsEditor());
    EXPECT_EQ(Engine::Screen::Width(), screenWidth);
    EXPECT_EQ(s_ResetSteps, stepsBefore + 1);

    // Nothing of the old world runs again, and a new one works as usual.
    Engine::Log::Message("after reset");
    // The filter is back at Message here, so the line above would reach this sink if it were still
    // attached. Under the earlier Error filter an empty sink would prove nothing.
    EXPECT_TRUE(stale->Lines().empty()) << "sinks are removed";
    Rec(Make("Fresh"));
    Frames(1);
    // The match is exact, so a leftover "tick" or "Keeper.Update" would fail it.
    EXPECT_THAT(m_Journal, ::testing::ElementsAre("Fresh.Awake", "Fresh.OnEnable", "Fresh.Start", "Fresh.Update",
                                                  "Fresh.OnGUI"));
    EXPECT_EQ(Engine::Time::FrameCount(), 1);
}

}  // namespace
}  // namespace scenetest
