// Sequences: appending and inserting, when elements read their start values, the sequence's
// duration, completing and killing (also from inside actions), callbacks and refused elements.

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tweentest {
namespace {

using ::testing::ElementsAre;
using Engine::Transform;
using Tween::Ease;
using Tween::SequenceHandle;
using Tween::TweenerHandle;

// Plays several tweens on one timeline and checks where the object is, what the handles report and
// which callbacks ran. A test builds a sequence on a fresh object's transform, adds elements at
// the end or at a given time, steps the clock by eighths of a second and reads the results back.
// Elements have to be added before the first frame, because a sequence that has started refuses
// more. Most moves are linear, so an expected position is a plain fraction of the distance. The
// parameterised tests take their set-up or expected outcome from case structs, and the refusal
// cases build their own sequences.
TweenerHandle MoveTo(Transform& t, const glm::vec3& p, float duration) {
    return Tween::LocalMove(t, p, duration)->SetEase(Ease::Linear);
}

struct Checkpoint {
    int eighths;  // frames to run first
    glm::vec3 position;
};

TEST_F(TweenTest, AppendedMovesPlayInTurnEachFromWhereThePreviousLeftTheObject) {
    Transform& t = Make()->transform();
    const SequenceHandle seq = Tween::NewSequence();
    // The three moves fill 0 to 0.25, 0.25 to 0.5 and 0.5 to 0.75 s. All are built while the
    // object is at the origin, so the later ones can't use the position found at building time.
    seq->Append(MoveTo(t, {2, 0, 0}, 0.25f))->Append(MoveTo(t, {2, 4, 0}, 0.25f))->Append(MoveTo(t, {0, 4, 0}, 0.25f));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);
    // Each look falls halfway through one move. The third goes from (2, 4, 0) to (0, 4, 0), so at
    // 0.625 s it is at (1, 4, 0).
    for (const Checkpoint& c : std::vector<Checkpoint>{{1, {1, 0, 0}}, {2, {2, 2, 0}}, {2, {1, 4, 0}}}) {
        Eighths(c.eighths);
        EXPECT_TRUE(Near(t.LocalPosition(), c.position));
        EXPECT_TRUE(seq->IsActive());
    }
    // The sixth frame reaches 0.75 s. The end is compared exactly, without the tolerance used on
    // the way.
    Eighths(1);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0, 4, 0));
    EXPECT_FALSE(seq->IsActive());
    EXPECT_TRUE(seq->IsComplete());
}

TEST_F(TweenTest, AnInsertedMoveStartsFromWhereverTheObjectIsWhenTheSequenceReachesIt) {
    Transform& t = Make()->transform();
    const SequenceHandle seq = Tween::NewSequence()->Insert(0.5f, MoveTo(t, {10, 0, 0}, 0.5f));  // built at x = 0
    Eighths(2);
    t.SetLocalPosition({4, 0, 0});  // something else moved it before 0.5 s
    // Six frames in all make 0.75 s, half of the inserted move. From x = 4 that is 4 + (10 - 4) /
    // 2 = 7; a start read at building time would give 5.
    Eighths(4);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 7.0f);
}

TEST_F(TweenTest, ADelayedElementReadsItsStartValuesWhenItsDelayEndsInsideTheSequence) {
    Transform& t = Make()->transform();
    // The second element takes its place at 0.25 s, waits until 0.5 s and then moves until 0.75 s.
    const SequenceHandle seq = Tween::NewSequence()
                                   ->Append(MoveTo(t, {2, 0, 0}, 0.25f))
                                   ->Append(MoveTo(t, {2, 8, 0}, 0.25f)->SetDelay(0.25f));
    Eighths(3);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2, 0, 0));  // waiting in the element's delay
    t.SetLocalPosition({2, 4, 0});
    // At 0.5 s the delay has just ended and progress is zero, so y stays at the 4 set from
    // outside.
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 4.0f);  // the start is read at 0.5 s, not 0.25 s
    // At 0.625 s the move is half done: 4 + (8 - 4) / 2 = 6. With the y = 0 found at 0.25 s as its
    // start it would be at 4.
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 6.0f);
}

TEST_F(TweenTest, DurationIsTheEndOfTheLastElement) {
    Transform& t = Make()->transform();
    const SequenceHandle seq = Tween::NewSequence();
    // An empty sequence has a length of zero, so a first append begins at time 0.
    EXPECT_EQ(seq->Duration(), 0.0f);
    seq->Insert(0, MoveTo(t, {1, 0, 0}, 0.25f));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.25f);
    seq->Insert(1.0f, MoveTo(t, {2, 0, 0}, 0.25f));  // after the end: extends it
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);
    seq->Insert(0.5f, MoveTo(t, {3, 0, 0}, 0.25f));  // inside: changes nothing
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);
    // The element is placed at 1.25 s and takes 0.25 + 2 * 0.25 = 0.75 s, which ends it at 2.0 s.
    // The delay counts once, not once a loop.
    seq->Append(MoveTo(t, {4, 0, 0}, 0.25f)->SetDelay(0.25f)->SetLoops(2));  // delay and loops count
    EXPECT_FLOAT_EQ(seq->Duration(), 2.0f);
    // An interval moves the end along, so the next append starts at 2.5 s.
    seq->AppendInterval(0.5f);
    EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
    seq->Append(MoveTo(t, {5, 0, 0}, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 3.0f);
    // Three inserts and two appends make five; the interval is not counted as an element.
    EXPECT_EQ(seq->ElementCount(), 5u);
    // Duration() covers a single pass. The total adds the sequence's own delay and loops: 1 + 2 *
    // 3 = 7 s.
    seq->SetLoops(2)->SetDelay(1);
    EXPECT_FLOAT_EQ(seq->TotalDuration(), 7.0f);
}

// The ball's drop: a hop to the lift point, a bouncing fall to the slot and a squash of the
// height inserted alongside, back to the width's scale.
TEST_F(TweenTest, InsertedElementsOverlapAndTheLaterOnesOfAValueFollowTheEarlier) {
    Transform& t = Make()->transform();
    const SequenceHandle seq = Tween::NewSequence();
    seq->Append(Tween::LocalMove(t, {0, 4, 0}, 0.125f));
    // The end of the hop, 0.125 s, is taken before anything else is added. Later inserts move the
    // duration, so reading it again would not give the same anchor.
    const float t0 = seq->Duration();
    seq->Insert(t0, Tween::LocalMove(t, {0, 1, 0}, 0.5f)->SetEase(Ease::OutBounce));
    // The squash runs from 0.125 to 0.375 s, alongside the first half of the fall.
    seq->Insert(t0, Tween::ScaleY(t, 0.75f, 0.25f)->SetEase(Ease::Linear));
    // The target is read here, while the x scale is 1, but the start is read when the sequence
    // gets to 0.375 s. By then the squash has left y at 0.75, so the stretch goes from 0.75 back
    // to 1.
    seq->Insert(t0 + 0.25f, Tween::ScaleY(t, t.LocalScale().x, 0.25f)->SetEase(Ease::Linear));
    // The fall and the stretch both end at 0.125 + 0.5 = 0.625 s.
    EXPECT_FLOAT_EQ(seq->Duration(), 0.625f);

    // The first frame ends the hop exactly where the fall and the squash begin. Both are at zero
    // progress, so the height of 4 and the scale of 1 still hold.
    Eighths(1);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0, 4, 0));
    EXPECT_EQ(t.LocalScale().y, 1.0f);
    // At 0.25 s the squash is half done: 1 - 0.25 / 2 = 0.875. The bounce is checked just for
    // having left the top, since its curve has no simple fraction here.
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 0.875f);
    EXPECT_LT(t.LocalPosition().y, 4.0f);
    // At 0.375 s one scale tween ends and the next begins, and both agree on 0.75.
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 0.75f);
    // Halfway back up from 0.75 to 1 gives 0.875 again.
    Eighths(1);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 0.875f);
    Eighths(1);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(t.LocalScale(), glm::vec3(1));
    EXPECT_FALSE(seq->IsActive());
}

// ---- completing and killing ------------------------------------------------------------------------

TEST_F(TweenTest, KillCompletingJumpsEveryElementToItsEndIncludingTheOnesNotStarted) {
    Transform& t = Make()->transform();
    std::vector<std::string> calls;
    // The returned lambda holds its own copy of the text, since it runs long after this call has
    // returned, but shares the one list so that the order across elements shows.
    auto note = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    const SequenceHandle seq = Tween::NewSequence();
    seq->Append(MoveTo(t, {4, 0, 0}, 0.5f)->OnComplete(note("a.complete"))->OnKill(note("a.kill")));
    seq->Append(Tween::LocalMoveX(t, 1, 0.5f)->SetRelative()->OnComplete(note("b.complete"))->OnKill(note("b.kill")));
    // Leaves a gap from 1.0 to 2.0 s, so this element is far from started when the sequence is
    // killed.
    seq->Insert(2.0f, Tween::ScaleY(t, 3, 0.5f));
    seq->OnComplete(note("seq.complete"))->OnKill(note("seq.kill"));
    Eighths(1);
    ASSERT_FLOAT_EQ(t.LocalPosition().x, 1.0f);

    // Elements are completed in timeline order, because the relative move needs the first one's
    // end: 4 + 1 = 5. From the current x = 1 it would end at 2.
    seq->Kill(true);
    EXPECT_EQ(t.LocalPosition().x, 5.0f);  // the relative move read its start (4) at the jump
    EXPECT_EQ(t.LocalScale().y, 3.0f);
    // All completions come before the first kill callback, and in both rounds the elements go
    // before the sequence that holds them.
    EXPECT_THAT(calls, ElementsAre("a.complete", "b.complete", "seq.complete", "a.kill", "b.kill", "seq.kill"));
    EXPECT_FALSE(seq->IsActive());
    // A further second of frames shows that nothing runs or moves a second time.
    Eighths(8);
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(t.LocalPosition().x, 5.0f);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesEveryValueWhereItIs) {
    Transform& t = Make()->transform();
    int completions = 0;
    int kills = 0;
    const SequenceHandle seq = Tween::NewSequence()
                                   ->Append(MoveTo(t, {4, 0, 0}, 0.5f))
                                   ->Append(MoveTo(t, {4, 4, 0}, 0.5f))
                                   ->OnComplete([&] { ++completions; })
                                   ->OnKill([&] { ++kills; });
    // A quarter second is half of the first move, so x is 2 and the second move has not begun.
    Eighths(2);
    seq->Kill(false);
    Eighths(8);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(seq->IsActive());
    // The elapsed time stays at the moment of the kill, although another second of frames has gone
    // by.
    EXPECT_FLOAT_EQ(seq->Elapsed(), 0.25f);
}

struct InnerKillCase {
    std::string name;
    bool complete;
    glm::vec3 position;  // after the first move's on-complete killed the sequence
    // How often the sequence's own on-complete is expected to run: once if the kill completes it,
    // otherwise not at all.
    int completions;
};

using KillFromElementTest = TweenCaseTest<InnerKillCase>;

TEST_P(KillFromElementTest, AnElementsOnCompleteMayKillItsOwnSequence) {
    const InnerKillCase& c = GetParam();
    Transform& t = Make()->transform();
    int completions = 0;
    int kills = 0;
    // The handle is made in its own statement because the callback below captures it by reference
    // and needs it to be set when it runs.
    const SequenceHandle seq = Tween::NewSequence();
    seq->Append(MoveTo(t, {1, 0, 0}, 0.25f)->OnComplete([&] { seq->Kill(c.complete); }))
        ->Append(MoveTo(t, {2, 0, 0}, 0.25f))
        ->Append(MoveTo(t, {2, 5, 0}, 0.25f))
        ->OnComplete([&] { ++completions; })
        ->OnKill([&] { ++kills; });
    // The second frame reaches 0.25 s, so the kill comes from inside the sequence's own step.
    // Completing takes the two moves still to come to (2, 5, 0); not completing stops at (1, 0,
    // 0).
    Eighths(2);
    EXPECT_EQ(t.LocalPosition(), c.position);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(seq->IsActive());
    // Enough time for the whole 0.75 s sequence, so a move that survived the kill would show up in
    // the position.
    Eighths(6);
    EXPECT_EQ(t.LocalPosition(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillFromElementTest,
                         ::testing::Values(InnerKillCase{"Completing", true, {2, 5, 0}, 1},
                                           InnerKillCase{"NotCompleting", false, {1, 0, 0}, 0}),
                         CaseName{});

TEST_F(TweenTest, CallbacksRunEachTimeTheSequencePassesThem) {
    Transform& t = Make()->transform();
    std::vector<std::string> calls;
    const SequenceHandle seq = Tween::NewSequence();
    seq->InsertCallback(0, [&] { calls.push_back("start"); });
    seq->Append(MoveTo(t, {1, 0, 0}, 0.25f));
    seq->AppendCallback([&] { calls.push_back("end"); });
    // Added last but due in the middle: callbacks run by their time in the sequence, not by the
    // order in which they were added.
    seq->InsertCallback(0.125f, [&] { calls.push_back("middle"); });
    seq->SetLoops(2);
    // Callbacks take no time, so the length is that of the single move.
    EXPECT_FLOAT_EQ(seq->Duration(), 0.25f);
    // The frame ends exactly at 0.125 s and passes both the callback at 0 and the one at its own
    // end time.
    Eighths(1);
    EXPECT_THAT(calls, ElementsAre("start", "middle"));
    Eighths(1);
    EXPECT_THAT(calls, ElementsAre("start", "middle", "end"));
    // The second loop passes all three callbacks again, including the one at time 0.
    Eighths(2);
    EXPECT_THAT(calls, ElementsAre("start", "middle", "end", "start", "middle", "end"));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, ASequenceCanHoldASequence) {
    Transform& t = Make()->transform();
    const SequenceHandle inner = Tween::NewSequence()->Append(MoveTo(t, {1, 1, 0}, 0.25f))->Append(MoveTo(t, {2, 1, 0}, 0.25f));
    const SequenceHandle outer = Tween::NewSequence()->Append(MoveTo(t, {0, 1, 0}, 0.25f))->Append(inner);
    EXPECT_FLOAT_EQ(outer->Duration(), 0.75f);
    // At 0.375 s the inner sequence, placed at 0.25 s, is 0.125 s in. Its first move is halfway
    // from (0, 1, 0), where the outer move ended, to (1, 1, 0).
    Eighths(3);
    EXPECT_TRUE(Near(t.LocalPosition(), {0.5f, 1, 0}));
    EXPECT_TRUE(inner->IsNested());
    Eighths(3);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2, 1, 0));
    EXPECT_FALSE(inner->IsActive());
    EXPECT_FALSE(outer->IsActive());
}

TEST_F(TweenTest, ControlsOnAnElementAreRefusedTheSequenceControlsIt) {
    Transform& t = Make()->transform();
    const TweenerHandle move = MoveTo(t, {1, 0, 0}, 0.25f);
    const SequenceHandle seq = Tween::NewSequence()->Append(move);
    // Once the move is an element, these calls log a warning and change nothing, so it still
    // reaches its end at 0.25 s with the sequence.
    move->Kill();
    move->Pause();
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "element of a sequence"));
    EXPECT_TRUE(move->IsActive());
    Eighths(2);
    EXPECT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_FALSE(move->IsActive());
}

// ---- refused elements ------------------------------------------------------------------------------

struct RefusalCase {
    std::string name;
    // Builds a sequence, makes the refused call on it, and returns it with its expected count.
    std::function<std::pair<SequenceHandle, std::size_t>(Transform&, const std::function<void()>& frame)> run;
};

using RefusalTest = TweenCaseTest<RefusalCase>;

TEST_P(RefusalTest, IsLoggedAndLeavesTheSequenceAsItWas) {
    Transform& t = Make()->transform();
    // The case gets a function that steps one frame, because its lambda stands outside the fixture
    // and can't call Eighths itself.
    const auto [seq, expected] = GetParam().run(t, [this] { Eighths(1); });
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "refused"));
    EXPECT_EQ(seq->ElementCount(), expected);
    // One second outlasts the longest sequence among the cases, 0.5 s, and the empty ones must end
    // as well.
    Eighths(8);  // and plays on without harm
    EXPECT_FALSE(seq->IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"NoElement",
                    [](Transform&, const std::function<void()>&) {
                        auto seq = Tween::NewSequence();
                        seq->Append(nullptr);
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"InAnotherSequence",
                    [](Transform& tf, const std::function<void()>&) {
                        auto move = MoveTo(tf, {1, 0, 0}, 0.25f);
                        // The move now belongs to this first sequence, so the second one must stay
                        // empty.
                        Tween::NewSequence()->Append(move);
                        auto seq = Tween::NewSequence()->Append(move);
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"AlreadyStarted",
                    [](Transform& tf, const std::function<void()>& frame) {
                        auto move = MoveTo(tf, {1, 0, 0}, 0.5f);
                        // The free move plays for one frame, which makes it too late to place it
                        // on a timeline.
                        frame();
                        auto seq = Tween::NewSequence()->Append(move);
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"Killed",
                    [](Transform& tf, const std::function<void()>&) {
                        auto move = MoveTo(tf, {1, 0, 0}, 0.25f);
                        move->Kill();
                        auto seq = Tween::NewSequence()->Append(move);
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"Endless",
                    [](Transform& tf, const std::function<void()>&) {
                        // An element that loops forever has no end, so nothing could be placed
                        // after it.
                        auto seq = Tween::NewSequence()->Append(MoveTo(tf, {1, 0, 0}, 0.25f)->SetLoops(-1));
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"Itself",
                    [](Transform&, const std::function<void()>&) {
                        auto seq = Tween::NewSequence();
                        seq->Append(seq);
                        return std::pair{seq, std::size_t{0}};
                    }},
        RefusalCase{"ItsOwnContainer",
                    [](Transform& tf, const std::function<void()>&) {
                        auto inner = Tween::NewSequence()->Append(MoveTo(tf, {1, 0, 0}, 0.25f));
                        auto outer = Tween::NewSequence()->Append(inner);
                        // Would close a circle, since outer already holds inner. The count
                        // returned is that of outer, which keeps its one element.
                        inner->Append(outer);
                        return std::pair{outer, std::size_t{1}};
                    }},
        RefusalCase{"SequenceStarted",
                    [](Transform& tf, const std::function<void()>& frame) {
                        auto seq = Tween::NewSequence()->Append(MoveTo(tf, {1, 0, 0}, 0.5f));
                        // Here it is the sequence that has started, not the element; the next
                        // append must leave the count at 1.
                        frame();
                        seq->Append(MoveTo(tf, {2, 0, 0}, 0.25f));
                        return std::pair{seq, std::size_t{1}};
                    }}),
    CaseName{});

TEST_F(TweenTest, AMoveRefusedBySequenceThatStartedStillPlaysOnItsOwn) {
    Transform& t = Make()->transform();
    const SequenceHandle seq = Tween::NewSequence()->Append(MoveTo(t, {0, 1, 0}, 0.5f));
    Eighths(1);
    const TweenerHandle late = Tween::LocalMoveX(t, 3, 0.25f);
    seq->Append(late);
    EXPECT_FALSE(late->IsNested());
    // The refused move is built at 0.125 s and ends at 0.375 s, while the sequence is still
    // playing until 0.5 s.
    Eighths(2);
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
}

}  // namespace
}  // namespace tweentest
