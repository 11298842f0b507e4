// Particle bursts: when they play, how the pieces fly and fade, and that their randomness is
// their own and repeatable.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "platform/render/ParticleBurst.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace {

using Render::ParticleBurst;

// Plays bursts in a test world and reads their pieces back as data, with nothing drawn. MakeBurst
// creates the object switched off, the test fills in the settings, and SetActive(true) throws the
// pieces, so settings made after that come too late for the throw. Frames then moves time on in
// steps of this length, which is how ages, falling and dying are measured. ExpectSame and Differ
// compare two bursts to show which of them share a random stream.
constexpr double FRAME = 1.0 / 60.0;

class ParticleBurstTest : public testsupport::EngineTest {
protected:
    // A burst on a switched-off object, so its settings are in place before it first plays.
    ParticleBurst* MakeBurst(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* object = Engine::World::Instance().CreateObject(name, parent);
        object->SetActive(false);
        return object->AddComponent<ParticleBurst>();
    }
    // The values are compared exactly, since equal streams through equal arithmetic must give
    // equal floats. The size check guards the indexing below; being an ASSERT in a helper, it
    // leaves this function but not the test that called it.
    static void ExpectSame(const ParticleBurst& a, const ParticleBurst& b) {
        ASSERT_EQ(a.Particles().size(), b.Particles().size());
        for (std::size_t i = 0; i < a.Particles().size(); ++i) {
            const auto& p = a.Particles()[i];
            const auto& q = b.Particles()[i];
            EXPECT_EQ(p.position, q.position) << i;
            EXPECT_EQ(p.velocity, q.velocity) << i;
            EXPECT_EQ(p.color, q.color) << i;
            EXPECT_EQ(p.angle, q.angle) << i;
            EXPECT_EQ(p.spin, q.spin) << i;
            EXPECT_EQ(p.extent, q.extent) << i;
        }
    }
    // One unequal velocity within the shared length is enough. If there is none, a different piece
    // count still makes the bursts differ, while two empty bursts count as the same.
    static bool Differ(const ParticleBurst& a, const ParticleBurst& b) {
        for (std::size_t i = 0; i < std::min(a.Particles().size(), b.Particles().size()); ++i)
            if (a.Particles()[i].velocity != b.Particles()[i].velocity) return true;
        return a.Particles().size() != b.Particles().size();
    }
};

TEST_F(ParticleBurstTest, PlaysWhenSwitchedOnAndNotBefore) {
    Engine::GameObject* parent = Engine::World::Instance().CreateObject("Parent");
    parent->transform().SetLocalPosition({2.0f, -1.0f, 3.0f});
    ParticleBurst* burst = MakeBurst("Burst", parent);
    burst->count = 25;
    // Parent and child offsets add up: (2, -1, 3) + (0.5, 0.5, 0) = (2.5, -0.5, 3), the world
    // position expected further down.
    burst->transform().SetLocalPosition({0.5f, 0.5f, 0.0f});
    Frames(3);
    EXPECT_FALSE(burst->IsPlaying());
    burst->Play();  // asked to play while switched off: it waits to be switched on
    burst->Rewind();
    EXPECT_FALSE(burst->IsPlaying());

    // The pieces are thrown inside this call. No frame runs before the checks, so age and position
    // can be compared exactly.
    burst->gameObject()->SetActive(true);
    ASSERT_EQ(burst->Particles().size(), 25u);
    for (const auto& p : burst->Particles()) {
        EXPECT_EQ(p.position, glm::vec3(2.5f, -0.5f, 3.0f)) << "pieces leave the world position";
        EXPECT_EQ(p.age, 0.0f);
    }

    burst->gameObject()->SetActive(false);
    EXPECT_FALSE(burst->IsPlaying()) << "switching off clears the pieces";
}

TEST_F(ParticleBurstTest, PiecesLeaveInsideTheConeAtTheirSpeed) {
    struct Case {
        glm::vec3 direction;
        float spread;
    };
    // The third direction is not unit length, which must not change the speeds, and the last has
    // no spread, so its pieces go straight along the axis.
    const Case cases[] = {{{0, 1, 0}, 60.0f}, {{1, 0, 0}, 10.0f}, {{0, -2, 2}, 35.0f}, {{0, 0, 1}, 0.0f}};
    for (const Case& c : cases) {
        ParticleBurst* burst = MakeBurst("Burst");
        burst->count = 200;
        burst->direction = c.direction;
        burst->spreadDegrees = c.spread;
        burst->speedMin = 2.0f;
        burst->speedMax = 5.0f;
        burst->gameObject()->SetActive(true);
        const glm::vec3 axis = glm::normalize(c.direction);
        float widest = 0.0f;
        for (const auto& p : burst->Particles()) {
            const float speed = glm::length(p.velocity);
            EXPECT_GE(speed, 2.0f - 1e-4f);
            EXPECT_LE(speed, 5.0f + 1e-4f);
            // Rounding can push the dot product of two parallel unit vectors just past 1, where
            // acos returns NaN and the comparison below would fail. The clamp prevents that.
            const float angle = glm::degrees(std::acos(std::clamp(glm::dot(p.velocity / speed, axis), -1.0f, 1.0f)));
            EXPECT_LE(angle, c.spread + 0.05f);
            widest = std::max(widest, angle);
        }
        if (c.spread > 0.0f) {
            // With 200 pieces, at least one should pass 80% of the spread, for example 8 degrees
            // in the 10 degree cone.
            EXPECT_GT(widest, c.spread * 0.8f) << "the pieces fill the cone, not only its axis";
        }
        Engine::World::Instance().Destroy(burst->gameObject());
        Frames(1);
    }
}

TEST_F(ParticleBurstTest, TheObjectsScaleScalesTheBurst) {
    ParticleBurst* small = MakeBurst("Small");
    ParticleBurst* large = MakeBurst("Large");
    // One seed for both gives piece i the same random draws in each burst, so the pieces can be
    // compared pair by pair and the scale is all that differs.
    small->seed = large->seed = 9;
    small->transform().SetLocalScale(glm::vec3(0.5f));
    large->transform().SetLocalScale(glm::vec3(1.5f));
    small->gameObject()->SetActive(true);
    large->gameObject()->SetActive(true);
    ASSERT_EQ(small->Particles().size(), large->Particles().size());
    for (std::size_t i = 0; i < small->Particles().size(); ++i) {
        const auto& s = small->Particles()[i];
        const auto& l = large->Particles()[i];
        // The scales are 1.5 and 0.5, hence the factor of 3 in speed, size and, later on,
        // distance.
        EXPECT_NEAR(glm::length(l.velocity), 3.0f * glm::length(s.velocity), 1e-4f);
        EXPECT_NEAR(l.extent.y, 3.0f * s.extent.y, 1e-5f);
        EXPECT_GT(s.extent.y, s.extent.x) << "pieces are strips, longer than wide";
    }
    // Speed alone would not keep the two alike over half a second: the fall has to scale with the
    // object too, or the distances would drift away from a ratio of 3.
    Frames(30);
    // Geometrically alike: the larger burst is the smaller one three times over.
    const glm::vec3 origin{0.0f};
    for (std::size_t i = 0; i < small->Particles().size(); ++i)
        EXPECT_NEAR(glm::length(large->Particles()[i].position - origin),
                    3.0f * glm::length(small->Particles()[i].position - origin), 1e-3f);
}

TEST_F(ParticleBurstTest, RewindStartsTheBurstAgainFromWhereTheObjectIsNow) {
    ParticleBurst* burst = MakeBurst("Burst");
    burst->count = 10;
    burst->gameObject()->SetActive(true);
    Frames(40);
    ASSERT_TRUE(burst->IsPlaying());
    // 40 frames are about 0.67 seconds, so the pieces have clearly aged before the rewind.
    ASSERT_GT(burst->Particles().front().age, 0.5f);

    burst->transform().SetLocalPosition({-4.0f, 1.0f, 0.0f});
    burst->Rewind();
    // Still 10 and not 20: the new pieces replace the old ones instead of joining them.
    ASSERT_EQ(burst->Particles().size(), 10u);
    for (const auto& p : burst->Particles()) {
        EXPECT_EQ(p.age, 0.0f);
        EXPECT_EQ(p.position, glm::vec3(-4.0f, 1.0f, 0.0f));
    }
}

TEST_F(ParticleBurstTest, PiecesFlyFallSpinAndDieAfterTheirLifetime) {
    ParticleBurst* burst = MakeBurst("Burst");
    burst->count = 30;
    burst->lifetime = 1.0f;
    burst->gameObject()->SetActive(true);
    // This is a copy, not a reference, so it keeps the starting values while the burst moves on.
    const auto start = burst->Particles();
    Frames(6);
    const auto later = burst->Particles();
    ASSERT_EQ(later.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        // Six frames of 1/60 second make an age of 0.1.
        EXPECT_NEAR(later[i].age, 6 * FRAME, 1e-5);
        EXPECT_GT(glm::length(later[i].position - start[i].position), 0.01f) << "pieces move";
        EXPECT_LT(later[i].velocity.y, start[i].velocity.y) << "gravity pulls them down";
        EXPECT_NE(later[i].angle, start[i].angle) << "pieces spin";
    }
    // Drag slows them: without gravity the speed only falls.
    burst->gravity = glm::vec3(0.0f);
    const float before = glm::length(burst->Particles()[0].velocity);
    Frames(1);
    EXPECT_LT(glm::length(burst->Particles()[0].velocity), before);

    Frames(50);  // 57 frames: still inside the second
    EXPECT_TRUE(burst->IsPlaying());
    Frames(4);  // 61 frames: past it
    EXPECT_FALSE(burst->IsPlaying());
}

TEST_F(ParticleBurstTest, PausedTimeHoldsThePieces) {
    ParticleBurst* burst = MakeBurst("Burst");
    burst->gameObject()->SetActive(true);
    Frames(3);
    const auto held = burst->Particles();
    Engine::Time::SetTimeScale(0.0f);
    // The frames still run but no game time passes in them, so neither age nor position may move.
    Frames(10);
    ASSERT_EQ(burst->Particles().size(), held.size());
    EXPECT_EQ(burst->Particles()[0].position, held[0].position);
    EXPECT_EQ(burst->Particles()[0].age, held[0].age);
}

TEST_F(ParticleBurstTest, PiecesFadeOverTheLastThirtyPercentOfTheirLifetime) {
    // Alpha needs only the burst's lifetime and the piece handed to it, so this burst lives on the
    // stack without an object and never plays.
    ParticleBurst burst;
    burst.lifetime = 2.0f;
    ParticleBurst::Particle p{};
    p.color = {1.0f, 0.5f, 0.2f, 1.0f};
    // The fade covers the last 0.3 * 2 = 0.6 seconds and so begins at 1.4. At 1.7 there are 0.3
    // seconds left, 0.3 / 0.6 = 0.5, and at 1.85 the result is 0.15 / 0.6 = 0.25. Past the
    // lifetime it stays at 0 and does not go negative.
    const struct {
        float age, alpha;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.4f, 1.0f}, {1.7f, 0.5f}, {1.85f, 0.25f}, {2.0f, 0.0f}, {3.0f, 0.0f}};
    for (const auto& c : cases) {
        p.age = c.age;
        EXPECT_NEAR(burst.Alpha(p), c.alpha, 1e-5f) << "age " << c.age;
    }
    p.color.a = 0.5f;  // a see-through colour stays as see-through
    p.age = 1.7f;
    // The fade multiplies the colour's own alpha: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(burst.Alpha(p), 0.25f, 1e-5f);
}

TEST_F(ParticleBurstTest, TheSameSeedGivesTheSameBurstsAndTheSharedRandomIsUntouched) {
    Engine::Random::InitState(1234);
    // The state is taken before the first burst exists, so the comparison at the end covers
    // creating, playing, moving and rewinding them.
    const Engine::Random::State shared = Engine::Random::GetState();
    ParticleBurst* a = MakeBurst("A");
    ParticleBurst* b = MakeBurst("B");
    ParticleBurst* other = MakeBurst("C");
    a->seed = b->seed = 77;
    other->seed = 78;
    for (ParticleBurst* burst : {a, b, other}) burst->gameObject()->SetActive(true);
    ExpectSame(*a, *b);
    EXPECT_TRUE(Differ(*a, *other));
    Frames(20);
    ExpectSame(*a, *b);
    // Played again, both go on along the same stream: a new burst, the same for both.
    const auto first = a->Particles();
    // Rewind does not go back to the seed. Both bursts draw further numbers from their streams, so
    // they still match each other but not their own first throw.
    a->Rewind();
    b->Rewind();
    ExpectSame(*a, *b);
    EXPECT_NE(a->Particles()[0].velocity, first[0].velocity);
    Frames(20);
    EXPECT_EQ(Engine::Random::GetState(), shared) << "bursts draw nothing from the shared source";
}

TEST_F(ParticleBurstTest, UnseededBurstsDifferFromEachOtherButRepeatAcrossRuns) {
    // Builds the same scene each time it is called: three bursts with one name under one parent,
    // told apart by their place among the siblings.
    auto build = [&] {
        Engine::GameObject* root = Engine::World::Instance().CreateObject("Confetti");
        std::vector<ParticleBurst*> bursts;
        for (int i = 0; i < 3; ++i) bursts.push_back(MakeBurst("Burst", root));  // same names, other places
        for (ParticleBurst* burst : bursts) burst->gameObject()->SetActive(true);
        return bursts;
    };
    const auto first = build();
    EXPECT_TRUE(Differ(*first[0], *first[1]));
    EXPECT_TRUE(Differ(*first[1], *first[2]));
    // The pieces are copied out before Reset clears the world, so the comparison does not lean on
    // pointers to the first bursts.
    std::vector<std::vector<ParticleBurst::Particle>> seen;
    for (ParticleBurst* burst : first) seen.push_back(burst->Particles());

    Engine::World::Instance().Reset();
    Engine::Random::InitState(99);  // whatever else the game drew does not matter
    // The scene is the same but the objects are new and the shared random state is another one.
    // Equal velocities therefore mean that an unseeded stream depends on neither.
    const auto second = build();
    for (std::size_t i = 0; i < second.size(); ++i) {
        ASSERT_EQ(second[i]->Particles().size(), seen[i].size());
        for (std::size_t k = 0; k < seen[i].size(); ++k)
            EXPECT_EQ(second[i]->Particles()[k].velocity, seen[i][k].velocity) << i << ":" << k;
    }
}

TEST_F(ParticleBurstTest, PiecesTakeThePalettesColours) {
    ParticleBurst* burst = MakeBurst("Burst");
    burst->count = 300;
    burst->gameObject()->SetActive(true);
    std::vector<int> uses(burst->palette.size(), 0);
    for (const auto& p : burst->Particles()) {
        // The colour must equal a palette entry exactly, alpha included: pieces take a colour as
        // it is and do not mix or tint it.
        const auto it = std::find(burst->palette.begin(), burst->palette.end(), p.color);
        ASSERT_NE(it, burst->palette.end());
        ++uses[static_cast<std::size_t>(it - burst->palette.begin())];
    }
    // With 300 pieces the test has room for at most 14 colours, since 15 * 21 is already 315. A
    // much longer default palette would need more pieces here.
    for (int n : uses) EXPECT_GT(n, 20) << "every colour shows";
}

TEST_F(ParticleBurstTest, OddSettingsPlaySafely) {
    struct Case {
        const char* what;
        int count;
        float lifetime;
        glm::vec3 direction;
        bool emptyPalette;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"no pieces", 0, 2.0f, {0, 1, 0}, false, 0},
        {"a negative count", -5, 2.0f, {0, 1, 0}, false, 0},
        {"no lifetime", 10, 0.0f, {0, 1, 0}, false, 0},
        {"no direction", 10, 2.0f, {0, 0, 0}, false, 10},
        {"no colours", 10, 2.0f, {0, 1, 0}, true, 10},
    };
    for (const Case& c : cases) {
        ParticleBurst* burst = MakeBurst("Burst");
        burst->count = c.count;
        burst->lifetime = c.lifetime;
        burst->direction = c.direction;
        if (c.emptyPalette) burst->palette.clear();
        burst->gameObject()->SetActive(true);
        EXPECT_EQ(burst->Particles().size(), c.pieces) << c.what;
        for (const auto& p : burst->Particles()) {
            // Normalising a zero direction would give NaN velocities, so the burst has to fall
            // back on some usable direction.
            EXPECT_TRUE(std::isfinite(glm::length(p.velocity))) << c.what;
            if (c.emptyPalette) {
                // With no palette to choose from, pieces turn opaque white instead of reading from
                // an empty list.
                EXPECT_EQ(p.color, glm::vec4(1.0f)) << c.what;
            }
        }
        Frames(2);
        Engine::World::Instance().Destroy(burst->gameObject());
    }

    ParticleBurst* huge = MakeBurst("Huge");
    huge->count = 50'000'000;
    huge->gameObject()->SetActive(true);
    // The count is cut to a ceiling, so a mistyped setting costs neither the memory nor the time
    // of 50 million pieces. The error names the object so that the setting can be found.
    EXPECT_LE(huge->Particles().size(), 10'000u);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "Huge asks for 50000000 pieces"));
}

TEST_F(ParticleBurstTest, CopiesOfABurstDrawTheirOwnStreams) {
    ParticleBurst* burst = MakeBurst("Burst");
    burst->gameObject()->SetActive(true);
    Engine::GameObject* one = Engine::World::Instance().Instantiate(*burst->gameObject());
    Engine::GameObject* two = Engine::World::Instance().Instantiate(*burst->gameObject());
    auto* a = one->GetComponent<ParticleBurst>();
    auto* b = two->GetComponent<ParticleBurst>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // This has to hold before the comparisons: Differ would call an empty copy different from the
    // playing template by its size alone.
    ASSERT_TRUE(a->IsPlaying());
    EXPECT_TRUE(Differ(*a, *b)) << "copies of one template must not throw the same pieces";
    EXPECT_TRUE(Differ(*a, *burst));
}

}  // namespace
