// Single tweens: every kind of value they drive, when they read their start values, easing,
// delays, relative ends, frame stepping, time scale, and the state a handle reads.

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/scene/Time.h"

namespace tweentest {
namespace {

using Engine::Transform;
using Tween::Ease;
using Tween::TweenerHandle;

// ---- every property, linear over one second -----------------------------------------------------

struct PropertyCase {
    std::string name;
    // Has to build a tween of one second without relying on its ease, because the test sets a
    // linear ease and looks at four and eight frames.
    std::function<TweenerHandle(Transform&)> build;
    // Reads the same quantity the tween drives, in world or local space, so that start, middle and
    // end can be compared directly.
    std::function<glm::vec3(const Transform&)> read;
    glm::vec3 start;  // read before the tween starts
    // Compared exactly, so write values a float holds without rounding.
    glm::vec3 end;
};

// The object sits under a parent at (10, 0, 0) scaled by 2, so world and local values differ.
class PropertyTest : public TweenCaseTest<PropertyCase> {
protected:
    // The base set-up runs first, before any object is made.
    void SetUp() override {
        TweenCaseTest::SetUp();
        Engine::GameObject* parent = Make("Parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalScale(glm::vec3(2));
        m_Object = Make("Ball", parent);
        Transform& t = m_Object->transform();
        // Under the parent this is the world position (10 + 2 * 1, 2 * 2, 2 * 3) = (12, 4, 6), the
        // start used by the world moves.
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalEulerAngles({0, 0, -20});
        t.SetLocalScale(glm::vec3(1));
    }
    Engine::GameObject* m_Object = nullptr;
};

// These four readers are passed to the cases by name. This one gives the position with the
// parent's offset and scale applied; the next three read values relative to the parent.
glm::vec3 World(const Transform& t) { return t.Position(); }
glm::vec3 Local(const Transform& t) { return t.LocalPosition(); }
glm::vec3 Scale(const Transform& t) { return t.LocalScale(); }
glm::vec3 Euler(const Transform& t) { return t.LocalEulerAngles(); }

TEST_P(PropertyTest, GoesFromItsStartValueToTheEndLinearly) {
    const PropertyCase& c = GetParam();
    Transform& t = m_Object->transform();
    // Stops the case at once if the scene is not as the table assumes, since the later checks
    // would then say nothing about the tween.
    ASSERT_TRUE(Near(c.read(t), c.start));
    // The default ease is not linear, so without this the halfway check would fail.
    const TweenerHandle tween = c.build(t)->SetEase(Ease::Linear);

    Eighths(4);
    // Midway is the mean of start and end in every component. MoveY goes from (12, 4, 6) to (12,
    // 10, 6) and must be at (12, 7, 6), which also shows that the other axes stay put.
    EXPECT_TRUE(Near(c.read(t), (c.start + c.end) / 2.0f));
    EXPECT_TRUE(tween->IsActive());
    Eighths(4);
    // No tolerance here: the last step has to land on the end value itself, even for a world move
    // under a scaled parent.
    EXPECT_EQ(c.read(t), c.end);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_TRUE(tween->IsComplete());
}

INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyTest,
    ::testing::Values(
        PropertyCase{"Move", [](Transform& tf) { return Tween::Move(tf, {20, 4, 6}, 1); }, World, {12, 4, 6}, {20, 4, 6}},
        PropertyCase{"MoveY", [](Transform& tf) { return Tween::MoveY(tf, 10, 1); }, World, {12, 4, 6}, {12, 10, 6}},
        PropertyCase{"LocalMove", [](Transform& tf) { return Tween::LocalMove(tf, {5, 5, 5}, 1); }, Local, {1, 2, 3},
                     {5, 5, 5}},
        PropertyCase{"LocalMoveX", [](Transform& tf) { return Tween::LocalMoveX(tf, -3, 1); }, Local, {1, 2, 3},
                     {-3, 2, 3}},
        PropertyCase{"LocalMoveY", [](Transform& tf) { return Tween::LocalMoveY(tf, 7, 1); }, Local, {1, 2, 3},
                     {1, 7, 3}},
        PropertyCase{"LocalMoveZ", [](Transform& tf) { return Tween::LocalMoveZ(tf, 0, 1); }, Local, {1, 2, 3},
                     {1, 2, 0}},
        PropertyCase{"Scale", [](Transform& tf) { return Tween::Scale(tf, glm::vec3{2, 3, 4}, 1); }, Scale, {1, 1, 1},
                     {2, 3, 4}},
        PropertyCase{"ScaleUniform", [](Transform& tf) { return Tween::Scale(tf, 0.0f, 1); }, Scale, {1, 1, 1},
                     {0, 0, 0}},
        PropertyCase{"ScaleX", [](Transform& tf) { return Tween::ScaleX(tf, 3, 1); }, Scale, {1, 1, 1}, {3, 1, 1}},
        PropertyCase{"ScaleY", [](Transform& tf) { return Tween::ScaleY(tf, 0.5f, 1); }, Scale, {1, 1, 1},
                     {1, 0.5f, 1}},
        PropertyCase{"LocalRotate", [](Transform& tf) { return Tween::LocalRotate(tf, {0, 0, 20}, 1); }, Euler,
                     {0, 0, -20}, {0, 0, 20}}),
    CaseName{});

TEST_F(TweenTest, AWorldMoveReachesItsWorldTargetWhileTheParentMoves) {
    Engine::GameObject* parent = Make("Parent");
    Engine::GameObject* ball = Make("Ball", parent);
    // The returned handle is dropped, and the tween must play on without it.
    Tween::Move(ball->transform(), {4, 0, 0}, 1)->SetEase(Ease::Linear);
    Eighths(4);
    // Shifts the ball by 10 in y halfway through. A target turned into local space at the start
    // would end at (4, 10, 0), so the world position has to be worked out again as the tween goes
    // on.
    parent->transform().SetLocalPosition({0, 10, 0});
    Eighths(4);
    EXPECT_TRUE(Near(ball->transform().Position(), {4, 0, 0}));
}

// ---- start values ---------------------------------------------------------------------------------

TEST_F(TweenTest, StartValuesAreReadOnTheFirstStepNotWhenBuilt) {
    Transform& t = Make()->transform();
    Tween::LocalMoveX(t, 1, 1)->SetEase(Ease::Linear);
    t.SetLocalPosition({-1, 0, 0});  // after building, before the first frame
    // Half of the way from -1 to 1 is 0. A start taken at building time, x = 0, would give 0.5.
    Eighths(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartValuesWhenTheDelayEnds) {
    Transform& t = Make()->transform();
    const TweenerHandle tween = Tween::LocalMoveX(t, 10, 1)->SetEase(Ease::Linear)->SetDelay(0.5f);
    // A quarter second is half of the delay: the tween has not started, and waiting does not count
    // as elapsed time.
    Eighths(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
    EXPECT_FALSE(tween->IsStarted());
    EXPECT_EQ(tween->Elapsed(), 0.0f);
    t.SetLocalPosition({2, 0, 0});  // moved during the delay
    // Two frames use up the delay and four play half of the move, so x is 2 + (10 - 2) / 2 = 6.
    Eighths(2 + 4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(tween->Elapsed(), 0.5f);
    // The delay is part of the total, 0.5 + 1, though it is not part of Elapsed().
    EXPECT_FLOAT_EQ(tween->TotalDuration(), 1.5f);
}

TEST_F(TweenTest, ARelativeEndIsAnOffsetFromTheStartValue) {
    Transform& t = Make()->transform();
    t.SetLocalPosition({0, 2, 0});
    // The offset is added to the y found on the first step, 3, and gives 3.5. With the 2 found at
    // building time the end would be 2.5.
    Tween::LocalMoveY(t, 0.5f, 0.5f)->SetRelative();
    t.SetLocalPosition({0, 3, 0});
    Eighths(4);
    EXPECT_EQ(t.LocalPosition().y, 3.5f);
}

// ---- easing ---------------------------------------------------------------------------------------

struct EaseCase {
    std::string name;
    // Sets the ease on a tween that has not stepped yet; the default case leaves it alone.
    std::function<void(const TweenerHandle&)> configure;
    // The eased value at t = 0.5, such as 0.5 * 0.5 = 0.25 for in-quad and 1 - 0.5 * 0.5 * 0.5 =
    // 0.875 for out-cubic.
    float atHalfTime;  // fraction of the way
};

using EaseSettingTest = TweenCaseTest<EaseCase>;

TEST_P(EaseSettingTest, ShapesTheWayThere) {
    Transform& t = Make()->transform();
    const TweenerHandle tween = Tween::LocalMoveX(t, 8, 1);
    GetParam().configure(tween);
    Eighths(4);
    // Over a distance of 8 the default out-quad is at 8 * 0.75 = 6 after half a second.
    EXPECT_NEAR(t.LocalPosition().x, 8.0f * GetParam().atHalfTime, 1e-5f);
    // Whatever the curve, the tween has to finish on the end value exactly.
    Eighths(4);
    EXPECT_EQ(t.LocalPosition().x, 8.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Eases, EaseSettingTest,
    ::testing::Values(EaseCase{"DefaultIsOutQuad", [](const TweenerHandle&) {}, 0.75f},
                      EaseCase{"Linear", [](const TweenerHandle& h) { h->SetEase(Ease::Linear); }, 0.5f},
                      EaseCase{"InQuad", [](const TweenerHandle& h) { h->SetEase(Ease::InQuad); }, 0.25f},
                      EaseCase{"InOutCubic", [](const TweenerHandle& h) { h->SetEase(Ease::InOutCubic); }, 0.5f},
                      EaseCase{"OutCubic", [](const TweenerHandle& h) { h->SetEase(Ease::OutCubic); }, 0.875f},
                      EaseCase{"CustomCurve",
                               [](const TweenerHandle& h) { h->SetEase([](float x) { return x * x * x; }); }, 0.125f},
                      EaseCase{"PresetAfterCustom",
                               [](const TweenerHandle& h) {
                                   // The last setting wins. If the constant curve were still in
                                   // use, x would be 0 at half time instead of 4.
                                   h->SetEase([](float) { return 0.0f; })->SetEase(Ease::Linear);
                               },
                               0.5f}),
    CaseName{});

// ---- stepping by frames of 1/60 s -----------------------------------------------------------------

struct FrameCase {
    std::string name;
    float duration;
    // Duration divided by step, so 0.7 s at 60 frames a second gives 42. The test needs this
    // number to be exact: a frame early fails in the loop, a frame late fails after it.
    int endFrame;  // the first frame whose accumulated time reaches the duration
    double step = 1.0 / 60.0;
};

using FrameStepTest = TweenCaseTest<FrameCase>;

TEST_P(FrameStepTest, EndsExactlyOnTheEndValueAtTheFirstFrameThatReachesTheDuration) {
    const FrameCase& c = GetParam();
    Transform& t = Make()->transform();
    int completions = 0;
    // Keeps the default ease, which rises all the way, so each frame has to bring x nearer to 1.
    const TweenerHandle tween = Tween::LocalMoveX(t, 1, c.duration)->OnComplete([&] { ++completions; });
    float last = 0.0f;
    // Runs the frames before the last one. Each must move forward without touching the end, which
    // catches a tween that stalls, overshoots or finishes early.
    for (int frame = 1; frame < c.endFrame; ++frame) {
        Frames(1, c.step);
        EXPECT_GT(t.LocalPosition().x, last) << "frame " << frame;
        EXPECT_LT(t.LocalPosition().x, 1.0f) << "frame " << frame;
        EXPECT_TRUE(tween->IsActive());
        last = t.LocalPosition().x;
    }
    // The frame that reaches the duration puts x on exactly 1 and runs on-complete in the same
    // step.
    Frames(1, c.step);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->IsActive());
    // More frames after the end must not complete it again.
    Frames(5, c.step);
    EXPECT_EQ(completions, 1);
}

// The summed frame times seldom equal the duration to the last bit, so these pairs check that the
// tween neither ends early nor needs one more frame because of rounding.
INSTANTIATE_TEST_SUITE_P(Durations, FrameStepTest,
                         ::testing::Values(FrameCase{"Tenth", 0.1f, 6}, FrameCase{"Fifth", 0.2f, 12},
                                           FrameCase{"Third", 1.0f / 3.0f, 20}, FrameCase{"Half", 0.5f, 30},
                                           FrameCase{"PointSeven", 0.7f, 42},
                                           // 1/50 s rounds down as a float: the sum falls a hair short
                                           FrameCase{"TenthAt50Hz", 0.1f, 5, 1.0 / 50.0},
                                           FrameCase{"SecondAt50Hz", 1.0f, 50, 1.0 / 50.0}),
                         CaseName{});

// ---- time ---------------------------------------------------------------------------------------

struct TimeCase {
    std::string name;
    float timeScale;
    // True makes the tween ignore the time scale.
    bool unscaled;
    // With a distance of 1 and a duration of 1 s, this is both x and the tween's own time: 0.5 s
    // of frames at scale 2 give 1.0, at scale 0.5 they give 0.25.
    float progressAfterHalfASecond;
};

using TimeScaleTest = TweenCaseTest<TimeCase>;

TEST_P(TimeScaleTest, RunsOnScaledTimeUnlessToldOtherwise) {
    const TimeCase& c = GetParam();
    Transform& t = Make()->transform();
    Tween::LocalMoveX(t, 1, 1)->SetEase(Ease::Linear)->SetUnscaledTime(c.unscaled);
    // The scale belongs to the engine's clock, not to the tween, and is set after building, so it
    // has to be picked up while stepping.
    Engine::Time::SetTimeScale(c.timeScale);
    Eighths(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, c.progressAfterHalfASecond);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(TimeCase{"Normal", 1, false, 0.5f}, TimeCase{"Frozen", 0, false, 0.0f},
                                           TimeCase{"FrozenButUnscaled", 0, true, 0.5f},
                                           TimeCase{"Double", 2, false, 1.0f}, TimeCase{"Half", 0.5f, false, 0.25f},
                                           TimeCase{"DoubleButUnscaled", 2, true, 0.5f}),
                         CaseName{});

// ---- state and controls ---------------------------------------------------------------------------

TEST_F(TweenTest, PauseHoldsItWherePlayResumes) {
    Transform& t = Make()->transform();
    const TweenerHandle tween = Tween::LocalMoveX(t, 1, 1)->SetEase(Ease::Linear);
    Eighths(2);
    tween->Pause();
    // Half a second passes while paused and must not be counted, so x and Elapsed() stay at 0.25.
    Eighths(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(tween->Elapsed(), 0.25f);
    // A paused tween is still active, as it can go on later, but it is not playing.
    EXPECT_TRUE(tween->IsActive());
    EXPECT_FALSE(tween->IsPlaying());
    tween->Play();
    EXPECT_TRUE(tween->IsPlaying());
    // Two more frames go on from 0.25 to 0.5. Had the pause been counted, the tween would be at
    // its end by now.
    Eighths(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(tween->Duration(), 1.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndThenRunsOnCompleteAndOnKillOnce) {
    Transform& t = Make()->transform();
    std::vector<std::string> calls;
    const TweenerHandle tween = Tween::LocalMove(t, {3, 4, 5}, 1)
                                    ->OnComplete([&] { calls.push_back("complete"); })
                                    ->OnKill([&] { calls.push_back("kill"); });
    Eighths(1);
    // Ends the tween from outside a step: the value, on-complete and on-kill are all done by the
    // time the call returns.
    tween->Complete();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(3, 4, 5));
    EXPECT_THAT(calls, ::testing::ElementsAre("complete", "kill"));
    EXPECT_FALSE(tween->IsActive());
    // Completing also moves the elapsed time to the full second, though just 0.125 s was played.
    EXPECT_FLOAT_EQ(tween->Elapsed(), 1.0f);
    // On a tween that has ended, completing and killing again do nothing, so each callback has
    // still run once.
    tween->Complete();
    tween->Kill(true);
    Eighths(10);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, CompletingATweenThatNeverSteppedTakesItsStartValuesThenEnds) {
    Transform& t = Make()->transform();
    t.SetLocalPosition({1, 0, 0});
    const TweenerHandle tween = Tween::LocalMoveX(t, 1, 1)->SetRelative();
    t.SetLocalPosition({5, 0, 0});
    // No frame has run, so the start is read during this call: 5 + 1 = 6. The position at building
    // time would give 2.
    tween->Kill(true);
    EXPECT_EQ(t.LocalPosition().x, 6.0f);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsOnComplete) {
    Transform& t = Make()->transform();
    int completions = 0;
    int kills = 0;
    const TweenerHandle tween = Tween::LocalMoveX(t, 1, 1)
                                    ->SetEase(Ease::Linear)
                                    ->OnComplete([&] { ++completions; })
                                    ->OnKill([&] { ++kills; });
    Eighths(2);
    // Without an argument Kill does not complete: x stays at 0.25 and on-complete is skipped, but
    // on-kill still runs.
    tween->Kill();
    Eighths(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsPlaying());
}

TEST_F(TweenTest, FloatValuesGoThroughTheGetterAndSetter) {
    float alpha = 1.0f;
    int writes = 0;
    // Both lambdas refer to locals of this test, so the tween has to be finished before the test
    // returns; the twelve frames below see to that.
    Tween::To([&] { return alpha; },
              [&](float a) {
                  alpha = a;
                  ++writes;
              },
              0.4f, 0.2f);
    alpha = 0.0f;  // the fade starts from the value it finds
    // Six of the twelve frames the tween lasts. The distance is 0.4 from the new start of 0; a
    // start of 1, as at building time, would give 0.55.
    Frames(6);
    EXPECT_NEAR(alpha, 0.4f * 0.75f, 1e-5f);  // out-quad at half time
    Frames(6);
    EXPECT_EQ(alpha, 0.4f);
    // The last frame writes the end value once, with no extra write for finishing.
    EXPECT_EQ(writes, 12);  // once a frame
}

TEST_F(TweenTest, AFloatTweenWithoutAGetterIsARealHandleThatMovesNothing) {
    // A missing getter is logged, yet the result is not null, so a caller can go on chaining
    // settings on it.
    const TweenerHandle tween = Tween::To(nullptr, [](float) {}, 1.0f, 0.25f);
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "getter"));
    // Covers the full 0.25 s, after which the tween must not be left active.
    Eighths(2);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, TimingSettingsAreFixedOnceStarted) {
    Transform& t = Make()->transform();
    const TweenerHandle tween = Tween::LocalMoveX(t, 1, 0.5f)->SetEase(Ease::Linear);
    Eighths(1);
    // Both calls come after the first step, so they are refused with a warning and still return
    // the handle for chaining.
    tween->SetDelay(5)->SetLoops(3);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "SetDelay"));
    EXPECT_EQ(tween->Delay(), 0.0f);
    EXPECT_EQ(tween->Loops(), 1);
    // With the first frame this makes 0.5 s, the original duration. An accepted delay or extra
    // loops would leave the tween active here.
    Eighths(3);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_FALSE(tween->IsActive());
}

}  // namespace
}  // namespace tweentest
