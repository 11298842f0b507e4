// The consent gate at the dispatcher's wake-up: nothing is stepped until the gate's callback,
// which acts once and only while its dispatcher lives; the configuration it is handed.

#include <gmock/gmock.h>

#include "support/FrameworkFixture.h"
#include "platform/scene/Time.h"

namespace fwtest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs an armed action once, from inside the engine's per-frame pass.
class FrameAction : public Engine::Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (!action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// A scene object below the dispatcher that takes its engine wake-up directly, as the game's
// controller does: it must wake after the dispatcher's own wake-up step.
class EngineWoken : public Engine::Component {
public:
    explicit EngineWoken(Journal& journal) : m_Journal(&journal) {}

protected:
    void Awake() override { m_Journal->push_back("Engine.Woken"); }

private:
    Journal* m_Journal;
};

class ConsentGateTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // One fixed step per frame of 0.25 s, in exact binary fractions.
        Engine::Time::SetFixedDeltaTime(0.25f);
    }
    void Frames(int n) { FrameworkTest::Frames(n, 0.25); }
    // A gate on its own object, a static controller, and a dispatcher with (optionally) the
    // services hub and a controller below it.
    void Build(bool withHub, bool answerAtOnce = false) {
        world().LoadScene([&] {
            m_Gate = Make("Consent")->AddComponent<TestGate>();
            m_Gate->answerAtOnce = answerAtOnce;
            m_Action = Make("Action")->AddComponent<FrameAction>();
            Rec(StaticNode(), "S");
            GameObject* root = Make("EventController");
            m_Dispatcher = Dispatcher(root);
            if (withHub) m_Hub = Make("Hub", root)->AddComponent<TestHub>();
            Make("Engine", root)->AddComponent<EngineWoken>(m_Journal);
            Rec(root, "A");
        });
    }
    // Every kind of step the engine can give while the gate holds.
    void TryEveryStep() {
        Frames(3);
        world().Pause(true);
        world().Pause(false);
        world().Quit();
    }
    // The journal without the registrations, which happen before the gate.
    Journal Steps() const {
        Journal out;
        for (const auto& line : m_Journal)
            if (!line.ends_with(".Locate") && line != "Engine.Woken") out.push_back(line);
        return out;
    }

    TestGate* m_Gate = nullptr;
    FrameAction* m_Action = nullptr;
    TestHub* m_Hub = nullptr;
    ZEQ::EventController* m_Dispatcher = nullptr;
};

class GateHoldTest : public ConsentGateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GateHoldTest, NoControllerIsSteppedUntilTheCallbackThenWakeUpRunsBeforeStart) {
    const bool fireInsideAFrame = GetParam();
    Build(true);
    TryEveryStep();

    EXPECT_THAT(Steps(), IsEmpty());
    EXPECT_THAT(Who("Locate"), ElementsAre("S", "A"));
    EXPECT_EQ(m_Gate->requests, 1);
    EXPECT_TRUE(SameConfig(m_Gate->received, m_Hub->config));
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, "services hub"));
    EXPECT_FALSE(m_Dispatcher->gameObject()->ActiveSelf());

    if (fireInsideAFrame) {
        m_Action->action = [this] { m_Gate->Fire(); };
        Frames(1);
    } else {
        m_Gate->Fire();
    }
    EXPECT_TRUE(m_Dispatcher->gameObject()->ActiveSelf());
    EXPECT_THAT(Steps(), ElementsAre("S.Awake", "A.Awake"));
    Frames(1);
    EXPECT_THAT(Steps(), ElementsAre("S.Awake", "A.Awake", "S.Start", "A.Start", "S.FixedUpdate", "A.FixedUpdate",
                                     "S.Update", "A.Update"));
}

INSTANTIATE_TEST_SUITE_P(Callers, GateHoldTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "InsideAFrame" : "OutsideAFrame"; });

TEST_F(ConsentGateTest, WithoutAServicesHubTheGateGetsItsDefaultConfigurationAndAnErrorIsLogged) {
    Build(false);
    EXPECT_EQ(m_Gate->requests, 1);
    EXPECT_TRUE(SameConfig(m_Gate->received, m_Gate->defaultConfig));
    EXPECT_EQ(LoggedCount(Engine::LogSeverity::Error, "services hub"), 1u);

    m_Gate->Fire();
    Frames(1);
    EXPECT_THAT(Who("Update"), ElementsAre("S", "A"));
}

class GateWakeOrderTest : public ConsentGateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GateWakeOrderTest, TheWakeUpStepComesBeforeAnythingBelowTheDispatcherWakesByItself) {
    const bool answerAtOnce = GetParam();
    Build(true, answerAtOnce);
    Frames(2);
    if (!answerAtOnce) {
        EXPECT_THAT(Who("Awake"), IsEmpty()) << "held: nothing below the dispatcher is awake";
        m_Gate->Fire();
    }
    Journal wakes;
    for (const auto& line : m_Journal)
        if (line.ends_with(".Awake") || line == "Engine.Woken") wakes.push_back(line);
    EXPECT_THAT(wakes, ElementsAre("S.Awake", "A.Awake", "Engine.Woken"));
}

INSTANTIATE_TEST_SUITE_P(Paths, GateWakeOrderTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "SecondStart" : "AfterTheWait"; });

TEST_F(ConsentGateTest, CallbackActsOnlyTheFirstTime) {
    Build(true);
    m_Gate->Fire();
    Frames(1);
    // Switched off by the game; a second answer must not switch it on or wake anything again.
    m_Dispatcher->gameObject()->SetActive(false);
    m_Gate->Fire();
    Frames(1);

    EXPECT_FALSE(m_Dispatcher->gameObject()->ActiveSelf());
    EXPECT_THAT(Who("Awake"), ElementsAre("S", "A"));
    EXPECT_THAT(Who("Update"), ElementsAre("S", "A"));
}

class GateAfterDispatcherTest : public ConsentGateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GateAfterDispatcherTest, CallbackAfterItsDispatcherWasDestroyedDoesNothing) {
    const bool destructionDone = GetParam();
    Build(true);
    Engine::Ref<GameObject> dispatcherObject = m_Dispatcher->gameObject();
    Engine::Destroy(dispatcherObject.Get());
    if (destructionDone) {
        Frames(1);
        ASSERT_EQ(dispatcherObject.Get(), nullptr);
    }
    m_Gate->Fire();
    Frames(2);

    EXPECT_THAT(Steps(), IsEmpty());
    EXPECT_EQ(ZEQ::EventController::Instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moments, GateAfterDispatcherTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Destroyed" : "DestroyPending"; });

TEST_F(ConsentGateTest, GateThatAnswersInsideStartGetConsentLetsTheLoadWakeEverything) {
    Build(true, true);
    EXPECT_TRUE(m_Dispatcher->gameObject()->ActiveSelf());
    EXPECT_TRUE(m_Dispatcher->IsInitialised());
    EXPECT_THAT(Steps(), ElementsAre("S.Awake", "A.Awake"));

    Frames(2);
    EXPECT_THAT(Who("Start"), ElementsAre("S", "A"));
    EXPECT_THAT(Who("Update"), ElementsAre("S", "A", "S", "A"));
}

TEST_F(ConsentGateTest, EventRaisedWhileTheGateHoldsIsDroppedWithAWarning) {
    Build(true);
    ZEQ::EventController::RaiseEvent("early");
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "early"));

    m_Gate->Fire();
    ZEQ::EventController::RaiseEvent("later");
    Frames(1);
    EXPECT_THAT(Who("Event:early"), IsEmpty());
    EXPECT_THAT(Who("Event:later"), ElementsAre("S", "A"));
}

}  // namespace
}  // namespace fwtest
