// The tutorial hint overlay: hint sets, their steps and the bobbing pointers.
#include "ScreensFixture.h"

#include <gmock/gmock.h>

#include "game/screens/TutorialLevel.h"
#include "game/screens/TutorialSprite.h"
#include "platform/render/MeshRenderer.h"

namespace screenstest {
namespace {

// The pointers rest at a height other than zero, so a bob that began at 0 instead of at the
// pointer's own place would miss the expected 1.375 and 1.5.
constexpr float HAND_Y = 1.0f;

// Every test starts from an overlay that is switched off and owns two hint sets of unequal length:
// Level0 has steps 0 and 1, Level1 only step 0. The difference lets step 1 be valid in one set and
// unknown in the other. StartTutorial is what first shows the tree.
class TutorialTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        world().LoadScene([this] {
            Engine::GameObject* root = Make("Tutorial");
            overlay = root->AddComponent<TutorialSprite>();
            level0 = HintSet(root, "Level0", 2);
            level1 = HintSet(root, "Level1", 1);
            // The position in this list is the level number that StartTutorial takes.
            overlay->listTutorial = {level0, level1};
            // Switched off before the load callback returns, so the tree first comes on in
            // StartTutorial and the bobbing can be timed from that call.
            root->SetActive(false);
        });
    }
    // A hint set whose step i holds, below a frame that also carries a (non-pointer) quad, a
    // hand pointer at height HAND_Y; the hand of every step but the first is switched off.
    TutorialLevel* HintSet(Engine::GameObject* parent, const std::string& name, int steps) {
        Engine::GameObject* object = Make(name, parent);
        auto* hints = object->AddComponent<TutorialLevel>();
        for (int i = 0; i < steps; ++i) {
            Engine::GameObject* step = Make("Step" + std::to_string(i), object);
            Engine::GameObject* frame = Make("Frame", step);
            // The frame lies above the hand and has a renderer too. A search that took the first
            // renderer without checking its shape would bob the frame instead.
            frame->AddComponent<Render::MeshRenderer>()->shape = Render::Shape::Quad;
            Engine::GameObject* hand = Make("Hand", frame);
            hand->AddComponent<Render::MeshRenderer>()->shape = Render::Shape::Pointer;
            hand->transform().SetLocalPosition(glm::vec3(0.3f, HAND_Y, 0.0f));
            // A hand that is off can only be found by a search that includes inactive objects.
            if (i > 0) hand->SetActive(false);
            // It sits higher in the tree than Frame/Hand but comes after Frame, so a depth-first
            // search meets the framed hand first, while a level-by-level search would pick this
            // one.
            Make("Hand", step)->AddComponent<Render::MeshRenderer>()->shape = Render::Shape::Pointer;  // not the first
        }
        return hints;
    }
    static Engine::GameObject* Step(TutorialLevel* hints, int i) { return hints->ListStep().at(static_cast<std::size_t>(i)); }
    // The path goes through Frame on purpose: "Hand" alone names the second pointer, directly
    // below the step.
    static Engine::GameObject* Hand(TutorialLevel* hints, int i) { return Step(hints, i)->Find("Frame/Hand"); }
    // Reads each step's own switch, not its visibility in the hierarchy, so a step can count as
    // shown here while its set or the overlay is off.
    static std::vector<bool> Shown(TutorialLevel* hints) {
        std::vector<bool> out;
        for (Engine::GameObject* step : hints->ListStep()) out.push_back(step->ActiveSelf());
        return out;
    }

    TutorialSprite* overlay = nullptr;
    TutorialLevel* level0 = nullptr;
    TutorialLevel* level1 = nullptr;
};

using ::testing::ElementsAre;

TEST_F(TutorialTest, StepsAreTheDirectChildrenInOrderAndStayAsFirstBuilt) {
    const auto& steps = level0->ListStep();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]->Name(), "Step0");
    EXPECT_EQ(steps[1]->Name(), "Step1");
    // The list was already built by the call above, so a child added afterwards must not join it.
    Make("Later", level0->gameObject());
    EXPECT_EQ(level0->ListStep().size(), 2u);
}

TEST_F(TutorialTest, StartShowsOnlyTheChosenStepOfTheChosenSet) {
    overlay->StartTutorial(0, 0);
    EXPECT_TRUE(overlay->gameObject()->ActiveSelf());
    EXPECT_TRUE(level0->gameObject()->ActiveSelf());
    EXPECT_FALSE(level1->gameObject()->ActiveSelf());
    EXPECT_THAT(Shown(level0), ElementsAre(true, false));

    overlay->IncreaseTutorialStep();
    EXPECT_EQ(overlay->currentTutorialLevel, 0);
    EXPECT_EQ(overlay->currentTutorialStep, 1);
    EXPECT_THAT(Shown(level0), ElementsAre(false, true));

    overlay->StartTutorial(1, 0);
    EXPECT_FALSE(level0->gameObject()->ActiveSelf());
    EXPECT_TRUE(level1->gameObject()->ActiveSelf());
    EXPECT_THAT(Shown(level1), ElementsAre(true));
}

TEST_F(TutorialTest, StopHidesOnlyTheOverlayAndAStartRestoresIt) {
    // Step 1 is chosen because its state, false then true, differs from that of a start at step 0;
    // a set that was reset by the stop would be noticed.
    overlay->StartTutorial(0, 1);
    overlay->StopTutorial();
    EXPECT_FALSE(overlay->gameObject()->ActiveSelf());
    EXPECT_TRUE(level0->gameObject()->ActiveSelf()) << "hint sets keep their state";
    EXPECT_THAT(Shown(level0), ElementsAre(false, true));
    EXPECT_FALSE(level0->gameObject()->ActiveInHierarchy());
    overlay->StartTutorial(0, 0);
    EXPECT_TRUE(Step(level0, 0)->ActiveInHierarchy());
}

TEST_F(TutorialTest, UnknownSetsAndStepsShowNothingAndAreLogged) {
    struct Case {
        int level, step;
        Engine::LogSeverity severity;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, Engine::LogSeverity::Warning, "no step 2"},
        {0, -1, Engine::LogSeverity::Warning, "no step -1"},
        {1, 1, Engine::LogSeverity::Warning, "no step 1"},
        {2, 0, Engine::LogSeverity::Error, "no hint set for tutorial level 2"},
        {-1, 0, Engine::LogSeverity::Error, "no hint set for tutorial level -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.step));
        // Without a visible step beforehand, a refused start that simply did nothing would pass as
        // well.
        overlay->StartTutorial(0, 0);  // something shown before
        m_Log->Clear();
        overlay->StartTutorial(c.level, c.step);
        EXPECT_TRUE(Logged(c.severity, c.text));
        // A step is visible only if both its own switch and that of its set are on, so hiding
        // either one satisfies the check.
        for (TutorialLevel* hints : {level0, level1})
            for (bool shown : Shown(hints)) EXPECT_FALSE(shown && hints->gameObject()->ActiveSelf());
    }
    // Stepping past the last step of the first level is the same fault, and also harmless.
    overlay->StartTutorial(0, 1);
    m_Log->Clear();
    // The current step goes from 1 to 2, but the set ends at step 1. The old step is hidden
    // although no new one can be shown.
    overlay->IncreaseTutorialStep();
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "no step 2"));
    EXPECT_THAT(Shown(level0), ElementsAre(false, false));
}

TEST_F(TutorialTest, EveryStepsFirstPointerBobsHalfAUnitForEver) {
    // The hint sets wake with the overlay, hidden steps and switched-off hands included.
    overlay->StartTutorial(0, 0);
    Engine::GameObject* otherHand = Step(level0, 0)->Find("Hand");
    struct Mark {
        int frames;  // since the wake-up, at 1/60 s
        float y;
    };
    // Out-quad (the default) half way up is three quarters of the rise; a yo-yo comes back.
    const Mark marks[] = {{15, HAND_Y + 0.375f}, {30, HAND_Y + 0.5f}, {60, HAND_Y}, {630, HAND_Y + 0.5f}};
    int done = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.frames);
        // The marks count from the wake-up, so only the difference is run: 15, 15, 30 and then 570
        // frames.
        Frames(m.frames - done);
        done = m.frames;
        for (TutorialLevel* hints : {level0, level1})
            for (std::size_t i = 0; i < hints->ListStep().size(); ++i) {
                EXPECT_NEAR(Hand(hints, static_cast<int>(i))->transform().LocalPosition().y, m.y, 1e-4f);
                EXPECT_FLOAT_EQ(Hand(hints, static_cast<int>(i))->transform().LocalPosition().x, 0.3f);
            }
        EXPECT_FLOAT_EQ(otherHand->transform().LocalPosition().y, 0.0f) << "only the first pointer";
        EXPECT_FLOAT_EQ(Step(level0, 0)->Find("Frame")->transform().LocalPosition().y, 0.0f);
    }
}

}  // namespace
}  // namespace screenstest
