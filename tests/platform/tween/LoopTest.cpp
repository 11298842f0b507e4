// Loops: restart and yo-yo, counted and endless, for tweens and sequences; frames that cross
// several loops; completing an endless animation.

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/scene/Time.h"

namespace tweentest {
namespace {

using Engine::Transform;
using Tween::Ease;
using Tween::LoopType;

// A checkpoint on the run's timeline. Marks must be in ascending order, because the test steps by
// the difference between neighbours.
struct Mark {
    int eighths;  // since the start
    float x;
    int completedLoops;
};

// Both forms fill a 0.5 s loop with the same linear motion, so a tween and a sequence can share
// one table of marks.
struct LoopCase {
    std::string name;
    bool sequence;  // one 0.5 s move 0 -> 1, or two 0.25 s moves 0 -> 0.5 -> 1
    LoopType type;
    std::vector<Mark> marks;
};

using LoopCaseTest = TweenCaseTest<LoopCase>;

TEST_P(LoopCaseTest, ThreeLoopsPassThroughTheExpectedValues) {
    const LoopCase& c = GetParam();
    Transform& t = Make()->transform();
    std::shared_ptr<Tween::Animation> animation;
    int completions = 0;
    if (c.sequence) {
        // The second move names only its end value; it has to start from the 0.5 the first one
        // leaves for the motion to be continuous.
        animation = Tween::NewSequence()
                        ->Append(Tween::LocalMoveX(t, 0.5f, 0.25f)->SetEase(Ease::Linear))
                        ->Append(Tween::LocalMoveX(t, 1.0f, 0.25f)->SetEase(Ease::Linear))
                        ->SetLoops(3, c.type)
                        ->OnComplete([&] { ++completions; });
    } else {
        animation = Tween::LocalMoveX(t, 1, 0.5f)->SetEase(Ease::Linear)->SetLoops(3, c.type)->OnComplete([&] {
            ++completions;
        });
    }
    // Three loops of 0.5 s, which is 12 eighths: the time of the last mark and the moment the
    // animation stops being active.
    EXPECT_FLOAT_EQ(animation->TotalDuration(), 1.5f);
    int now = 0;
    for (const Mark& m : c.marks) {
        // Eighths advances the clock by a relative amount while marks hold absolute times, so
        // going from mark 5 to mark 8 runs 3 frames.
        Eighths(m.eighths - now);
        now = m.eighths;
        SCOPED_TRACE("at " + std::to_string(now) + " eighths");
        EXPECT_NEAR(t.LocalPosition().x, m.x, 1e-5f);
        EXPECT_EQ(animation->CompletedLoops(), m.completedLoops);
        EXPECT_EQ(animation->IsActive(), now < 12);
    }
    // OnComplete belongs to the whole run: one call after three loops, not one per loop.
    EXPECT_EQ(completions, 1);
}

const std::vector<Mark> RESTART = {{2, 0.5f, 0}, {4, 1, 1}, {5, 0.25f, 1}, {8, 1, 2}, {9, 0.25f, 2}, {12, 1, 3}};
// The second loop runs backwards, so 5 eighths gives 1 - 0.25 = 0.75 and 8 eighths ends on 0. The
// third runs forward again and finishes on 1.
const std::vector<Mark> YOYO = {{2, 0.5f, 0}, {4, 1, 1}, {5, 0.75f, 1}, {8, 0, 2}, {9, 0.25f, 2}, {12, 1, 3}};

INSTANTIATE_TEST_SUITE_P(Loops, LoopCaseTest,
                         ::testing::Values(LoopCase{"TweenRestart", false, LoopType::Restart, RESTART},
                                           LoopCase{"TweenYoyo", false, LoopType::Yoyo, YOYO},
                                           LoopCase{"SequenceRestart", true, LoopType::Restart, RESTART},
                                           LoopCase{"SequenceYoyo", true, LoopType::Yoyo, YOYO}),
                         CaseName{});

TEST_F(TweenTest, AFrameLongerThanALoopLandsWhereTheTimeSays) {
    Transform& t = Make()->transform();
    int completions = 0;
    const auto tween = Tween::LocalMoveX(t, 1, 0.125f)->SetEase(Ease::Linear)->SetLoops(5, LoopType::Yoyo)->OnComplete(
        [&] { ++completions; });
    // 0.3 s is two loops of 0.125 s plus 0.05 s, and 0.05 / 0.125 = 0.4.
    Frames(1, 0.3);  // into the third loop (forward) at 0.05 s
    EXPECT_NEAR(t.LocalPosition().x, 0.4f, 1e-4f);
    EXPECT_EQ(tween->CompletedLoops(), 2);
    // The total is now 0.475 s, three loops plus 0.1 s; going backwards that is 1 - 0.1 / 0.125 =
    // 0.2.
    Frames(1, 0.175);  // 0.1 s into the fourth loop, which runs backwards
    EXPECT_NEAR(t.LocalPosition().x, 0.2f, 1e-4f);
    // This passes the full length of 5 * 0.125 = 0.625 s. The surplus is dropped, and since the
    // fifth loop runs forward the tween rests exactly on 1.
    Frames(1, 0.3);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, ARestartingSequenceRewindsToTheValuesFromBeforeItsFirstElement) {
    Transform& t = Make()->transform();
    // The insert leaves a gap from 0 to 0.25 s, and Append continues at 0.5 s, so a loop lasts
    // 0.75 s or 6 eighths. Only in that gap can the rewind be seen by itself, as no element is
    // writing x.
    const auto seq = Tween::NewSequence()
                         ->Insert(0.25f, Tween::LocalMoveX(t, 0.5f, 0.25f)->SetEase(Ease::Linear))
                         ->Append(Tween::LocalMoveX(t, 1.0f, 0.25f)->SetEase(Ease::Linear))
                         ->SetLoops(2, LoopType::Restart);
    Eighths(6);
    ASSERT_EQ(t.LocalPosition().x, 1.0f);
    Eighths(1);  // the second loop, before its first element
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    // Now 0.375 s into the loop, halfway through the first move: 0.5 * 0.5 = 0.25. It starts from
    // the rewound 0, not from the 1 the previous loop ended on.
    Eighths(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f);
}

// The hint pointer: up by half a unit and back, forever.
TEST_F(TweenTest, AnEndlessYoyoGoesOnUntilCompletedAndThenEndsOnTheEndValue) {
    Transform& t = Make()->transform();
    t.SetLocalPosition({0, 2, 0});
    int completions = 0;
    // Relative makes 0.5 an offset from the starting y of 2, so the end value is 2.5. With no ease
    // set, half time gives 1 - 0.5 * 0.5 = 0.75 of the way, hence 2.375.
    const auto tween =
        Tween::LocalMoveY(t, 0.5f, 0.5f)->SetRelative()->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completions; });
    EXPECT_TRUE(std::isinf(tween->TotalDuration()));
    Eighths(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.375f);  // out-quad at half time
    Eighths(2);
    EXPECT_EQ(t.LocalPosition().y, 2.5f);
    Eighths(2);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.375f);  // the way back mirrors the way up
    Eighths(2);
    EXPECT_EQ(t.LocalPosition().y, 2.0f);
    // With the 8 frames before, this makes 813 eighths; at 4 per loop that is 203 finished loops
    // and one frame over. An odd count means the current loop runs backwards.
    Eighths(800 + 5);  // 0.125 s into loop 203, which runs backwards
    EXPECT_TRUE(tween->IsActive());
    EXPECT_EQ(tween->CompletedLoops(), 203);
    // One frame back from the top equals 0.75 of the way up, where the ease gives 1 - 0.25 * 0.25
    // = 0.9375. Hundreds of loops must not shift the base of 2.
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 2.0f + 0.5f * 0.9375f);  // still around the start read first
    EXPECT_EQ(completions, 0);

    tween->Complete();  // in a backward loop: on to the end values
    EXPECT_EQ(t.LocalPosition().y, 2.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->IsActive());
}

// A developer's time scale can be any float: a frame then carries the tweens past any loop
// count, and they land defined (the sanitizers of the test build watch the arithmetic).
TEST_F(TweenTest, AFrameOfAnyLengthLeavesLoopsDefined) {
    // Even the smallest scale turns a 0.125 s frame into 1.25e18 s, about 2.5e18 loops, far more
    // than a 32-bit count can hold.
    for (const float scale : {1e19f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(scale);
        Transform& endless = Make()->transform();
        Transform& counted = Make()->transform();
        const auto pointer = Tween::LocalMoveY(endless, 0.5f, 0.5f)->SetLoops(-1, LoopType::Yoyo);
        const auto three = Tween::LocalMoveX(counted, 1.0f, 0.5f)->SetLoops(3, LoopType::Restart);
        Engine::Time::SetTimeScale(scale);
        Eighths(2);
        EXPECT_TRUE(pointer->IsActive());
        // Only the range is checked: at such times neighbouring floating-point values lie further
        // apart than a whole loop, so the position within the loop is no longer meaningful.
        EXPECT_GE(endless.LocalPosition().y, 0.0f);
        EXPECT_LE(endless.LocalPosition().y, 0.5f);
        EXPECT_FALSE(three->IsActive()) << "its three loops are long over";
        EXPECT_EQ(counted.LocalPosition().x, 1.0f);
        pointer->Complete();
        EXPECT_EQ(endless.LocalPosition().y, 0.5f);
        Engine::Time::SetTimeScale(1.0f);
    }
}

struct EndlessCase {
    std::string name;
    LoopType type;
    int eighths;  // before completing
};

using EndlessCompleteTest = TweenCaseTest<EndlessCase>;

TEST_P(EndlessCompleteTest, CompletingAnEndlessSequenceEndsOnItsEndValues) {
    Transform& t = Make()->transform();
    const auto seq = Tween::NewSequence()
                         ->Append(Tween::LocalMoveX(t, 1, 0.25f))
                         ->Append(Tween::ScaleY(t, 2, 0.25f))
                         ->SetLoops(-1, GetParam().type);
    Eighths(GetParam().eighths);
    // Kill(true) finishes the animation before ending it, so the end values must hold whichever
    // element or direction was running.
    seq->Kill(true);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_EQ(t.LocalScale().y, 2.0f);
    EXPECT_FALSE(seq->IsActive());
}

// A loop is 4 eighths. After 1 the scale move has not begun, 9 is one frame into the third loop,
// and 5 is one frame into the backward second loop. With 0 no frame has run at all, so completing
// has to apply both moves from nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EndlessCompleteTest,
                         ::testing::Values(EndlessCase{"RestartFirstLoop", LoopType::Restart, 1},
                                           EndlessCase{"RestartLaterLoop", LoopType::Restart, 9},
                                           EndlessCase{"YoyoForward", LoopType::Yoyo, 1},
                                           EndlessCase{"YoyoBackward", LoopType::Yoyo, 5},
                                           EndlessCase{"NeverStepped", LoopType::Yoyo, 0}),
                         CaseName{});

}  // namespace
}  // namespace tweentest
