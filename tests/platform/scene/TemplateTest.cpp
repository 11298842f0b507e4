// Templates: copies of a template object with their scene-set values, references fixed up
// into the copy, and factories; either wakes once complete.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "platform/scene/Time.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using Engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A copyable component with scene-set values and references into its own template.
class Tint : public Engine::Cloneable<Tint> {
public:
    int colour = 0;
    Ref<GameObject> target;  // an object inside the template
    Tint* peer = nullptr;    // a component inside the template
    // This and the count below are filled in by Awake, so a test can see how complete the copy was
    // at the moment it woke.
    GameObject* targetAtAwake = nullptr;
    std::size_t childrenAtAwake = 0;

    // Turns the references copied from the template into references to the matching parts of the
    // copy. Without this step a copied Ball would still point at the template's Glow.
    void OnCloned(const Engine::CloneMap& map) override {
        map.Remap(target);
        map.Remap(peer);
    }

protected:
    void Awake() override {
        targetAtAwake = target.Get();
        childrenAtAwake = gameObject()->ChildCount();
    }
};

class Plain : public Engine::Component {};  // cannot be copied

class TemplateTest : public SceneTest {
protected:
    // Templates (switched off, so the template itself never wakes)
    //   Ball  [Tint colour 7, target -> Ball/Glow, Plain, Recorder]
    //     Glow  [Tint colour 3, peer -> Ball's Tint], at (1, 2, 3), 0 0 45, scale 2
    //     Hidden (own flag off)
    void SetUp() override {
        SceneTest::SetUp();
        GameObject* holder = Make("Templates");
        // Switched off before anything is put under it, so the objects created below it do not
        // wake.
        holder->SetActive(false);
        m_Ball = Make("Ball", holder);
        GameObject* glow = Make("Glow", m_Ball);
        Make("Hidden", m_Ball)->SetActive(false);
        m_BallTint = m_Ball->AddComponent<Tint>();
        m_BallTint->colour = 7;
        m_BallTint->target = glow;
        m_Ball->AddComponent<Plain>();
        Rec(m_Ball);
        Tint* glowTint = glow->AddComponent<Tint>();
        glowTint->colour = 3;
        // Points from the child up to its parent, while target points down, so the remapping is
        // tested in both directions and for both objects and components.
        glowTint->peer = m_BallTint;
        glow->transform().SetLocalPosition({1, 2, 3});
        glow->transform().SetLocalEulerAngles({0, 0, 45});
        glow->transform().SetLocalScale(glm::vec3(2));
        // An active object outside the template, used as the parent for copies.
        m_Board = Make("Board");
    }
    GameObject* m_Ball = nullptr;
    Tint* m_BallTint = nullptr;
    GameObject* m_Board = nullptr;
};

TEST_F(TemplateTest, CopyKeepsSceneSetValuesAndPointsIntoItself) {
    GameObject* copy = world().Instantiate(*m_Ball, m_Board);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), m_Board);
    EXPECT_EQ(copy->Path(), "Board/Ball");
    ASSERT_EQ(copy->ChildCount(), 2u);
    GameObject* glow = copy->Find("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(copy->Find("Hidden")->ActiveSelf());

    Tint* tint = copy->GetComponent<Tint>();
    Tint* glowTint = glow->GetComponent<Tint>();
    ASSERT_NE(tint, nullptr);
    ASSERT_NE(glowTint, nullptr);
    EXPECT_NE(tint, m_BallTint);
    EXPECT_EQ(tint->colour, 7);
    EXPECT_EQ(glowTint->colour, 3);
    // Glow was looked up inside the copy, so these two checks show that the references lead there
    // and not back to the template.
    EXPECT_EQ(tint->target.Get(), glow);
    EXPECT_EQ(glowTint->peer, tint);
    EXPECT_EQ(m_BallTint->target.Get(), m_Ball->Find("Glow")) << "the template is untouched";

    EXPECT_EQ(glow->transform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(glow->transform().LocalEulerAngles(), glm::vec3(0, 0, 45));
    EXPECT_EQ(glow->transform().LocalScale(), glm::vec3(2));

    // A component that cannot be copied is left out and logged as an error; the rest of the copy
    // is still made.
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "Plain"));
}

TEST_F(TemplateTest, CopyWakesOnceCompleteAndStartsNextFrame) {
    GameObject* copy = world().Instantiate(*m_Ball, m_Board);
    Tint* tint = copy->GetComponent<Tint>();
    EXPECT_EQ(tint->targetAtAwake, copy->Find("Glow")) << "woken after its references were fixed up";
    // Both Glow and Hidden were in place when the copy woke, though Hidden is switched off.
    EXPECT_EQ(tint->childrenAtAwake, 2u);
    // The copy has woken by the time Instantiate returns. A single pair of entries also shows that
    // the template's own Recorder stayed asleep.
    EXPECT_THAT(Take(), ElementsAre("Ball.Awake", "Ball.OnEnable"));
    Frames(1);
    EXPECT_THAT(Calls("Start"), ElementsAre("Ball.Start"));
}

TEST_F(TemplateTest, CopyUnderASwitchedOffParentWaitsToWake) {
    m_Board->SetActive(false);
    GameObject* copy = world().Instantiate(*m_Ball, m_Board);
    EXPECT_THAT(Take(), IsEmpty());
    // Awake has not run yet, so the field keeps its initial null. Switching the board on below
    // delivers the delayed calls.
    EXPECT_EQ(copy->GetComponent<Tint>()->targetAtAwake, nullptr);
    m_Board->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Ball.Awake", "Ball.OnEnable"));
    EXPECT_EQ(copy->GetComponent<Tint>()->targetAtAwake, copy->Find("Glow"));
}

TEST_F(TemplateTest, CopyPlacedInsideItsOwnTemplateCopiesTheTemplateOnce) {
    for (GameObject* parent : {m_Ball, m_Ball->Find("Glow")}) {
        SCOPED_TRACE(parent->Name());
        const std::size_t before = parent->ChildCount();
        GameObject* copy = world().Instantiate(*m_Ball, parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), parent);
        EXPECT_EQ(parent->ChildCount(), before + 1);
        // Just Glow and Hidden. When the parent is Ball itself, the template has three children by
        // now, and the new one must not end up in its own copy.
        ASSERT_EQ(copy->ChildCount(), 2u);
        EXPECT_EQ(copy->Find("Glow")->ChildCount(), 0u) << "the copy does not contain itself";
        EXPECT_EQ(copy->GetComponent<Tint>()->target.Get(), copy->Find("Glow"));
        Engine::Destroy(copy);
        // Lets the destruction take effect before the second turn; otherwise the template would
        // still hold the first copy and the next one would have three children.
        Frames(1);
    }
}

TEST_F(TemplateTest, CopyMadeDuringAPassWakesAtOnceAndIsNotVisitedByIt) {
    Rec(m_Board)->On("Update", [this] {
        // The check on the frame count limits this to one copy, although the hook runs again in
        // the second frame.
        if (Engine::Time::FrameCount() == 1) world().Instantiate(*m_Ball, m_Board);
    });
    Take();
    Frames(1);
    // The copy wakes in the middle of Board's update but gets no Update or OnGUI in this frame.
    // Its Start opens the next frame, ahead of all updates.
    EXPECT_THAT(Take(), ElementsAre("Board.Start", "Board.Update", "Ball.Awake", "Ball.OnEnable", "Board.OnGUI"));
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("Ball.Start", "Board.Update", "Ball.Update", "Board.OnGUI", "Ball.OnGUI"));
}

TEST_F(TemplateTest, FactoryBuildsUnderTheParentAndWakesWhenItReturns) {
    GameObject* made = world().Instantiate(
        [this](GameObject* parent) {
            GameObject* root = Make("Made", parent);
            Rec(root);
            Rec(Make("Part", root));
            // Both objects sit under an active parent and would otherwise wake as they are made;
            // waking is held back until the factory returns.
            EXPECT_THAT(m_Journal, IsEmpty()) << "nothing wakes while the factory builds";
            return root;
        },
        m_Board);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Path(), "Board/Made");
    // Each object gets Awake and OnEnable together, the parent before its child.
    EXPECT_THAT(Take(), ElementsAre("Made.Awake", "Made.OnEnable", "Part.Awake", "Part.OnEnable"));
}

// A failing factory or scene build is logged and leaves the world as usable as before.
struct BuildFailure {
    const char* name;
    bool load;      // a scene build, or a factory
    bool standard;  // a std::exception, or something else
};

class BuildFailureTest : public TemplateTest, public ::testing::WithParamInterface<BuildFailure> {};

TEST_P(BuildFailureTest, FailedBuildIsLoggedAndLaterObjectsStillWake) {
    const BuildFailure& c = GetParam();
    auto fail = [&c] {
        if (c.standard) throw std::runtime_error("factory broke");
        // An int is no std::exception, so a handler for that type alone would let it through.
        throw 7;
    };
    if (c.load) {
        world().LoadScene(fail);
    } else {
        // The return after fail() is not reached; the null checked here is what Instantiate gives
        // back when its factory throws.
        EXPECT_EQ(world().Instantiate([&](GameObject*) -> GameObject* { fail(); return nullptr; }), nullptr);
    }
    EXPECT_EQ(LoggedCount(Engine::LogSeverity::Exception), 1u);
    Take();
    // Made outside any build, so it has to wake at once. It would stay asleep if the failed build
    // had left waking held back.
    Rec(Make("After"));
    EXPECT_THAT(Take(), ElementsAre("After.Awake", "After.OnEnable"));
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildFailureTest,
                         ::testing::Values(BuildFailure{"FactoryStd", false, true},
                                           BuildFailure{"FactoryOther", false, false},
                                           BuildFailure{"LoadStd", true, true},
                                           BuildFailure{"LoadOther", true, false}),
                         CaseName{});

}  // namespace
}  // namespace scenetest
