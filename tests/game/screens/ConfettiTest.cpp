// The win confetti stream and the single burst at a completed tube, on 0.1 s frames (the
// stream's 0.2 s and the bursts' 3 s then fall exactly on frames).
#include "ScreensFixture.h"

#include <algorithm>
#include <vector>

#include <gmock/gmock.h>

#include "game/screens/Confetti.h"
#include "game/screens/ConfettiDirection.h"
#include "platform/scene/Random.h"

namespace screenstest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using Bursts = std::vector<Render::ParticleBurst*>;

// Runs two effects through small scenes on fixed frames. Confetti moves bursts between a free list
// and a running list: its stream takes one from the front every 0.2 s, and each goes to the back
// of the free list 3 s after it started. ConfettiDirection instead plays one randomly chosen burst
// at a given world position. Both find their bursts when they wake, so each scene is built inside
// LoadScene before a test starts anything, and expected placements come from replaying the shared
// random seed.
constexpr double FRAME = 0.1;

// Bursts as the scene holds them: children of the effect's object, with a child that is no
// burst and a burst one level deeper, neither of which is the effect's.
template <class Effect>
Effect* BuildEffect(Engine::GameObject* root, int bursts, Bursts& out) {
    // The effect is added before it has any children, so its list can be filled only if waking
    // waits until the whole scene has been built.
    auto* effect = root->AddComponent<Effect>();
    for (int i = 0; i < bursts; ++i) {
        Engine::GameObject* child = Engine::World::Instance().CreateObject("Burst" + std::to_string(i), root);
        auto* burst = child->AddComponent<Render::ParticleBurst>();
        burst->count = 3;
        // Recorded in creation order, which is the order the wake-up tests expect the effect to
        // list them in. The deeper burst is left out on purpose, so an effect that searched the
        // whole subtree would fail the comparison.
        out.push_back(burst);
        if (i == 0) {
            Engine::GameObject* deeper = Engine::World::Instance().CreateObject("Deeper", child);
            deeper->AddComponent<Render::ParticleBurst>()->count = 1;
        }
    }
    Engine::World::Instance().CreateObject("Label", root);
    return effect;
}

class ConfettiTest : public ScreensTest {
protected:
    // The old pointers are dropped first, because they belong to the previous scene. The root sits
    // away from the origin so that local and world positions differ, and maxPosition holds half
    // extents: x runs from -4 to 4 and y from -1.5 to 1.5.
    void Build(int count) {
        bursts.clear();
        world().LoadScene([&] {
            Engine::GameObject* root = Make("Confetti");
            root->transform().SetLocalPosition(glm::vec3(2.0f, 3.0f, 0.0f));
            confetti = BuildEffect<Confetti>(root, count, bursts);
            confetti->maxPosition = glm::vec2(4.0f, 1.5f);
        });
    }
    void Step(int frames = 1) { Frames(frames, FRAME); }
    static bool On(const Render::ParticleBurst* b) { return b->gameObject()->ActiveSelf(); }
    std::size_t ActiveCount() const {
        return static_cast<std::size_t>(std::count_if(bursts.begin(), bursts.end(), On));
    }
    // Every burst is in exactly one of the lists, and switched on exactly when it is running.
    void ExpectConsistent() const {
        // Joining both lists and matching them against the known bursts catches two mistakes at
        // once: a burst held in both lists appears twice, and one dropped from both is missing.
        Bursts all = confetti->confettiList;
        all.insert(all.end(), confetti->confettiListRunning.begin(), confetti->confettiListRunning.end());
        EXPECT_THAT(all, UnorderedElementsAreArray(bursts));
        for (auto* b : confetti->confettiListRunning) EXPECT_TRUE(On(b)) << b->gameObject()->Name();
        for (auto* b : confetti->confettiList) EXPECT_FALSE(On(b)) << b->gameObject()->Name();
    }

    Confetti* confetti = nullptr;
    Bursts bursts;
};

TEST_F(ConfettiTest, WakeUpListsTheChildBurstsInOrderAndSwitchesThemOff) {
    Build(3);
    EXPECT_THAT(confetti->confettiList, ElementsAreArray(bursts));
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(ConfettiTest, StreamStartsABurstEveryFifthOfASecondWhileBurstsAreLeft) {
    Build(3);
    confetti->StartEffect();
    EXPECT_TRUE(confetti->isShowingConfetti);
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty()) << "the first burst comes with the next frame";
    // With 0.1 s frames the bursts start on frames 1, 3 and 5, that is at 0.1, 0.3 and 0.5 s.
    // After that the free list is empty, and the stream goes on without adding any.
    const std::size_t expected[] = {1, 1, 2, 2, 3, 3, 3, 3};
    std::vector<std::size_t> running;
    for (std::size_t n : expected) {
        (void)n;
        Step();
        running.push_back(confetti->confettiListRunning.size());
        ExpectConsistent();
    }
    EXPECT_THAT(running, ElementsAreArray(expected));
    EXPECT_THAT(confetti->confettiListRunning, ElementsAre(bursts[0], bursts[1], bursts[2]));
    // The eight frames above and these 22 make 30. The first burst started at 0.1 s, so it is due
    // back only at 3.1 s.
    Step(22);  // 3.0 s: the first is still out
    EXPECT_EQ(confetti->confettiListRunning.size(), 3u);
    ExpectConsistent();
}

TEST_F(ConfettiTest, EachBurstIsPlacedAndSizedFromTheSharedRandomSource) {
    Build(2);
    Engine::Random::InitState(77);
    // The order of these three draws is part of what is tested: scale first, then x, then y. The
    // seed is then set again so that the effect starts from the same state; any other draw before
    // them would change the expected values.
    const float s = Engine::Random::Range(0.5f, 1.5f);
    const float x = Engine::Random::Range(-4.0f, 4.0f);
    const float y = Engine::Random::Range(-1.5f, 1.5f);
    Engine::Random::InitState(77);
    confetti->StartEffect();
    Step();
    Engine::Transform& t = bursts[0]->transform();
    EXPECT_EQ(t.LocalScale(), glm::vec3(s));
    EXPECT_EQ(t.LocalPosition(), glm::vec3(x, y, 0.0f));
    // Played again from where it was put, not from where it was switched on.
    ASSERT_FALSE(bursts[0]->Particles().empty());
    // Particle positions are compared in world space, so the root's offset is included. A burst
    // that started playing before it was moved would have its particles at the old place.
    for (const auto& p : bursts[0]->Particles()) EXPECT_LT(glm::length(p.position - t.Position()), 1e-4f);
}

TEST_F(ConfettiTest, PlacementsStayInsideTheArea) {
    Build(3);
    confetti->StartEffect();
    // Twenty seconds is several lifetimes of a burst, so bursts come back and are placed anew, and
    // the limits are checked on reused bursts too.
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        for (auto* b : confetti->confettiListRunning) {
            const glm::vec3 p = b->transform().LocalPosition();
            const float s = b->transform().LocalScale().x;
            ASSERT_LE(std::abs(p.x), 4.0f);
            ASSERT_LE(std::abs(p.y), 1.5f);
            ASSERT_EQ(p.z, 0.0f);
            ASSERT_GE(s, 0.5f);
            ASSERT_LE(s, 1.5f);
        }
    }
}

TEST_F(ConfettiTest, StoppingNormallyEndsTheStreamAndLetsRunningBurstsFinish) {
    Build(3);
    confetti->StartEffect();
    Step(3);  // bursts at 0.1 s and 0.3 s
    ASSERT_THAT(confetti->confettiListRunning, ElementsAre(bursts[0], bursts[1]));
    confetti->StopEffectNormally();
    // Frame 30 in all, one short of the first burst's return at 3.1 s. The third burst would have
    // started at 0.5 s had the stream gone on.
    Step(27);  // 3.0 s
    EXPECT_THAT(confetti->confettiListRunning, ElementsAre(bursts[0], bursts[1])) << "no new one, none cut short";
    Step();  // 3.1 s: the first one's three seconds are up
    EXPECT_THAT(confetti->confettiListRunning, ElementsAre(bursts[1]));
    EXPECT_FALSE(On(bursts[0]));
    // Reaches 3.3 s, when the burst that started at 0.3 s is due back.
    Step(2);
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    // Returned bursts join the end of the free list: the third was not used and stays in front,
    // followed by the first and second in the order they finished.
    EXPECT_THAT(confetti->confettiList, ElementsAre(bursts[2], bursts[0], bursts[1]));
    Step(30);
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    ExpectConsistent();
}

TEST_F(ConfettiTest, StoppingImmediatelyTakesEveryBurstBackForGood) {
    Build(3);
    confetti->StartEffect();
    // At 0.5 s all three bursts are out, so the immediate stop has something to take back from
    // each.
    Step(5);
    confetti->StopEffectImmediately();
    EXPECT_FALSE(confetti->isShowingConfetti);
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    EXPECT_EQ(ActiveCount(), 0u);
    // Four more seconds pass the latest return that was pending, at 3.5 s. A return that still
    // fired would put a burst into the free list a second time.
    Step(40);  // no stream and no late returns
    EXPECT_EQ(confetti->confettiList.size(), 3u);
    ExpectConsistent();
}

TEST_F(ConfettiTest, RestartWhileRunningKeepsASingleStream) {
    Build(3);
    confetti->StartEffect();
    Step();
    ASSERT_THAT(confetti->confettiListRunning, ElementsAre(bursts[0]));
    confetti->StartEffect();  // at 0.1 s: everything back, a new stream
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    EXPECT_EQ(ActiveCount(), 0u);
    std::vector<std::size_t> running;
    for (int i = 0; i < 5; ++i) {
        Step();
        running.push_back(confetti->confettiListRunning.size());
    }
    // Counted from the restart at 0.1 s, the new bursts start at 0.2, 0.4 and 0.6 s. The first
    // burst went to the back of the free list when it was taken back, so it is the third to go out
    // this time.
    EXPECT_THAT(running, ElementsAre(1u, 1u, 2u, 2u, 3u));
    // The old stream's return of the first burst (due at 3.1 s) must not take it from the new
    // stream, which sent it out again at 0.6 s.
    Step(25);  // 3.1 s
    // The earliest burst of the new stream started at 0.2 s and is due at 3.2 s, so at 3.1 s all
    // three must still be running.
    EXPECT_EQ(confetti->confettiListRunning.size(), 3u);
    EXPECT_TRUE(On(bursts[0]));
    ExpectConsistent();
}

TEST_F(ConfettiTest, WithoutBurstsTheStreamStartsAndStopsQuietly) {
    Build(0);
    // With both lists empty, the routine has nothing to take and each way of stopping has nothing
    // to return; none of them may log a warning.
    confetti->StartEffect();
    Step(10);
    confetti->StopEffectNormally();
    confetti->StartEffect();
    Step(5);
    confetti->StopEffect(true);
    Step(5);
    EXPECT_THAT(confetti->confettiList, IsEmpty());
    EXPECT_THAT(confetti->confettiListRunning, IsEmpty());
    EXPECT_EQ(LoggedAtLeast(Engine::LogSeverity::Warning), 0u);
}

TEST_F(ConfettiTest, SwitchingTheEffectOffStopsItsRoutinesAndAStartRecovers) {
    Build(2);
    confetti->StartEffect();
    Step(3);
    // Switched off at 0.3 s with two bursts out. Their returns cannot be relied on after that,
    // even though the four seconds that follow exceed their lifetime, so the next StartEffect has
    // to collect the bursts itself.
    confetti->gameObject()->SetActive(false);
    Step(40);
    confetti->gameObject()->SetActive(true);
    confetti->StartEffect();
    // Checked before the next frame, while the new stream has not yet sent anything out; the order
    // in which bursts are collected does not matter here.
    EXPECT_THAT(confetti->confettiList, UnorderedElementsAreArray(bursts));
    Step();
    EXPECT_EQ(confetti->confettiListRunning.size(), 1u);
    ExpectConsistent();
}

// ---- single burst ----------------------------------------------------------------------------

class ConfettiDirectionTest : public ScreensTest {
protected:
    // The root is both moved and scaled by two, so a world position written as a local one would
    // land in the wrong place.
    void Build(int count) {
        bursts.clear();
        world().LoadScene([&] {
            Engine::GameObject* root = Make("ConfettiDirection");
            root->transform().SetLocalPosition(glm::vec3(-1.0f, 5.0f, 2.0f));
            root->transform().SetLocalScale(glm::vec3(2.0f));
            single = BuildEffect<ConfettiDirection>(root, count, bursts);
        });
    }
    std::vector<Render::ParticleBurst*> Active() const {
        std::vector<Render::ParticleBurst*> out;
        for (auto* b : bursts)
            if (b->gameObject()->ActiveSelf()) out.push_back(b);
        return out;
    }

    ConfettiDirection* single = nullptr;
    Bursts bursts;
};

TEST_F(ConfettiDirectionTest, WakeUpListsTheChildBurstsAndSwitchesThemOff) {
    Build(3);
    EXPECT_THAT(single->confettiList, ElementsAreArray(bursts));
    EXPECT_THAT(Active(), IsEmpty());
}

TEST_F(ConfettiDirectionTest, OneRandomBurstPlaysAtTheWorldPositionAndANewOneCutsItShort) {
    Build(3);
    const glm::vec3 places[] = {{3.0f, -2.0f, 0.5f}, {-4.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    std::vector<Render::ParticleBurst*> picked;
    for (int seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        const glm::vec3& place = places[seed % 3];
        Engine::Random::InitState(seed);
        // Predicts the pick: the index has to be the first draw StartEffect makes after seeding.
        const int expected = Engine::Random::Range(0, 3);
        Engine::Random::InitState(seed);
        single->StartEffect(place);
        Render::ParticleBurst* burst = bursts[static_cast<std::size_t>(expected)];
        // Exactly one burst may be on. Nothing stops the previous one between seeds, so
        // StartEffect has to switch it off itself.
        EXPECT_THAT(Active(), ElementsAre(burst));
        EXPECT_LT(glm::length(burst->transform().Position() - place), 1e-4f);
        ASSERT_FALSE(burst->Particles().empty());
        for (const auto& p : burst->Particles()) EXPECT_LT(glm::length(p.position - place), 1e-4f);
        picked.push_back(burst);
        Frames(2);
    }
    // The seeds are fixed, so the picks are the same in every run; twelve of them are enough to
    // reach each of the three bursts.
    EXPECT_THAT(picked, ::testing::IsSupersetOf(bursts)) << "every burst can be picked";
    single->StopEffect();
    EXPECT_THAT(Active(), IsEmpty());
}

TEST_F(ConfettiDirectionTest, WithoutBurstsNothingHappens) {
    Build(0);
    single->StartEffect(glm::vec3(1.0f));
    single->StartEffectTest();
    single->StopEffectNormally();
    EXPECT_EQ(LoggedAtLeast(Engine::LogSeverity::Warning), 0u);
}

}  // namespace
}  // namespace screenstest
