// The event bus: delivery order and activity, re-entrant raises, listeners that destroy
// themselves or throw, delayed events in scaled time, and the button that raises an event.

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>

#include "support/FrameworkFixture.h"
#include "framework/CommonButton.h"
#include "platform/scene/Time.h"
#include "platform/ui/Button.h"

namespace fwtest {
namespace {

using Engine::GameObject;
using ZEQ::EventController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared set-up for the bus tests. Build() must run before a test uses the pointers below, and
// Events() then gives the deliveries in the order they happened, free of the Update lines that the
// same recorders write each frame.
class EventBusTest : public FrameworkTest {
protected:
    // A dispatcher with listeners A, B, C below it.
    void Build() {
        world().LoadScene([&] {
            GameObject* root = Make("EventController");
            m_Dispatcher = Dispatcher(root);
            // The order of creation fixes the order of delivery that the tests expect: A, then B,
            // then C.
            m_A = Rec(root, "A");
            m_B = Rec(root, "B");
            m_C = Rec(root, "C");
        });
        Frames(1, 0.25);  // keeps scaled time in exact binary fractions
        // Removes the lines written while the scene woke and ran its first frame, so a test starts
        // with an empty journal.
        Take();
    }
    // The journal's event lines only.
    Journal Events() const {
        Journal out;
        // An entry such as "A.Event:e" holds the marker and is kept, while an Update entry does
        // not and is passed over.
        for (const auto& line : m_Journal)
            if (line.find(".Event:") != std::string::npos) out.push_back(line);
        return out;
    }

    // These point into the scene, which owns the objects. They are null until Build() has run, and
    // must not be followed once the object they belong to has been destroyed.
    EventController* m_Dispatcher = nullptr;
    Recorder* m_A = nullptr;
    Recorder* m_B = nullptr;
    Recorder* m_C = nullptr;
};

TEST_F(EventBusTest, ListenerSwitchedOffIsSkippedAndTheOthersKeepTheirOrder) {
    Build();
    m_B->gameObject()->SetActive(false);
    EventController::RaiseEvent("e");
    EXPECT_THAT(Events(), ElementsAre("A.Event:e", "C.Event:e"));

    Take();
    // B comes back to its place between A and C instead of joining at the end: switching off skips
    // a listener without giving up its position.
    m_B->gameObject()->SetActive(true);
    EventController::RaiseEvent("e");
    EXPECT_THAT(Events(), ElementsAre("A.Event:e", "B.Event:e", "C.Event:e"));
}

TEST_F(EventBusTest, EventRaisedDuringDeliveryReachesEveryListenerBeforeTheOuterOneGoesOn) {
    Build();
    m_B->On("Event", [this] {
        // The inner event reaches B as well, so without this test on the name B would raise it
        // again without end. It relies on lastEvent being set before the action runs.
        if (m_B->lastEvent == "outer") EventController::RaiseEvent("inner");
    });
    EventController::RaiseEvent("outer");

    // B raises "inner" halfway through "outer". All three get "inner" at once, and only then does
    // C get "outer", so C hears the two in the reverse of the order in which they were raised.
    EXPECT_THAT(Events(), ElementsAre("A.Event:outer", "B.Event:outer", "A.Event:inner", "B.Event:inner",
                                      "C.Event:inner", "C.Event:outer"));
}

TEST_F(EventBusTest, ListenerThatDestroysItsObjectWhileHandlingLetsTheDeliveryGoOn) {
    Build();
    // Destroy() merely marks the object here. B's recorder stays valid until the handler returns,
    // and C still gets its turn.
    m_B->On("Event", [this] { Engine::Destroy(m_B->gameObject()); });
    EventController::RaiseEvent("first");
    EXPECT_THAT(Events(), ElementsAre("A.Event:first", "B.Event:first", "C.Event:first"));

    Frames(1);  // the destruction is done at the end of the frame
    Take();
    EventController::RaiseEvent("second");
    EXPECT_THAT(Events(), ElementsAre("A.Event:second", "C.Event:second"));
}

TEST_F(EventBusTest, ControllerThatDestroysItsObjectInItsUpdateLeavesTheOthersServed) {
    Build();
    // The same rule for the update round: B is counted in the frame in which it asks for its
    // destruction and is gone from the next one on.
    m_B->On("Update", [this] { Engine::Destroy(m_B->gameObject()); });
    Frames(1);
    EXPECT_THAT(Who("Update"), ElementsAre("A", "B", "C"));
    Take();
    Frames(2);
    EXPECT_THAT(Who("Update"), ElementsAre("A", "C", "A", "C"));
}

TEST_F(EventBusTest, ListenerThatThrowsEndsTheDeliveryAndTheRaiserGetsTheException) {
    Build();
    m_B->On("Event", [] { throw std::runtime_error("listener failed"); });
    EXPECT_THROW(EventController::RaiseEvent("e"), std::runtime_error);
    // C gets nothing. The exception leaves the delivery loop at B, so the listeners after the
    // failing one miss the event.
    EXPECT_THAT(Events(), ElementsAre("A.Event:e", "B.Event:e"));
}

TEST_F(EventBusTest, WithoutALiveDispatcherEventsAreDroppedWithoutAMessage) {
    // The scene has a recorder but no dispatcher, so there is a possible listener and nobody to
    // deliver to it.
    world().LoadScene([&] { Rec(Make("Loose"), "Loose"); });
    Frames(1);
    // Removes whatever the load logged, since the check below wants no line of any severity.
    m_Log->Clear();

    EventController::RaiseEvent("now");
    EventController::RaiseEventDelay(0.5f, "later");
    // A delayed event could turn up only after some frames, so time has to pass before the empty
    // journal means anything.
    Frames(60);

    EXPECT_THAT(Events(), IsEmpty());
    EXPECT_THAT(m_Log->Lines(), IsEmpty());
}

TEST_F(EventBusTest, EachListenerGetsItsOwnCopyOfTheParameterSharingWhatItReferences) {
    Build();
    // Copying a parameter copies the shared_ptr but not the int behind it. A's increment is thus
    // seen by the others, while the string in p1 is a separate value in each copy.
    auto counter = std::make_shared<int>(1);
    m_A->On("Event", [this] {
        // As() gives a pointer to the stored shared_ptr, so one star reaches the shared_ptr and
        // the second reaches the int.
        ++**ZEQ::EventParam::As<std::shared_ptr<int>>(m_A->lastParam.p0);
        m_A->lastParam.p1 = std::string("changed by A");
    });
    EventController::RaiseEvent("e", ZEQ::EventParam(m_Dispatcher, counter, std::string("original")));

    // As() can give null, so the pointer is asserted before the next line follows it.
    ASSERT_NE(ZEQ::EventParam::As<EventController*>(m_C->lastParam.sender), nullptr);
    EXPECT_EQ(*ZEQ::EventParam::As<EventController*>(m_C->lastParam.sender), m_Dispatcher);
    // The counter starts at 1 and A, served first, raises it to 2 before C is reached.
    EXPECT_EQ(**ZEQ::EventParam::As<std::shared_ptr<int>>(m_C->lastParam.p0), 2);
    EXPECT_EQ(*ZEQ::EventParam::As<std::string>(m_B->lastParam.p1), "original");
    EXPECT_FALSE(m_C->lastParam.p2.has_value());
}

TEST(EventParamTest, ConstructorsFillSenderThenPayloadsInOrderAndLeaveTheRestEmpty) {
    // Held in a vector, which copies them: a parameter copies like any value.
    const std::vector<ZEQ::EventParam> params{
        ZEQ::EventParam(0),          ZEQ::EventParam(0, 1),          ZEQ::EventParam(0, 1, 2),
        ZEQ::EventParam(0, 1, 2, 3), ZEQ::EventParam(0, 1, 2, 3, 4), ZEQ::EventParam(0, 1, 2, 3, 4, 5)};
    // The index equals the number of payloads given. For params[2], built from (0, 1, 2), the
    // sender, p0 and p1 hold 0, 1 and 2, while p2 to p4 must be empty.
    for (std::size_t given = 0; given < params.size(); ++given) {
        SCOPED_TRACE(given);
        const ZEQ::EventParam& p = params[given];
        // Listed in constructor order, so a slot's index is also the number it should hold.
        const std::any* slots[] = {&p.sender, &p.p0, &p.p1, &p.p2, &p.p3, &p.p4};
        for (std::size_t slot = 0; slot < 6; ++slot) {
            if (slot <= given) {
                ASSERT_NE(ZEQ::EventParam::As<int>(*slots[slot]), nullptr) << slot;
                EXPECT_EQ(*ZEQ::EventParam::As<int>(*slots[slot]), static_cast<int>(slot));
            } else {
                EXPECT_FALSE(slots[slot]->has_value()) << slot;
            }
        }
    }
    // The default constructor must leave the sender empty too, a case the loop above does not
    // reach.
    const ZEQ::EventParam empty;
    for (const std::any* slot : {&empty.sender, &empty.p0, &empty.p1, &empty.p2, &empty.p3, &empty.p4})
        EXPECT_FALSE(slot->has_value());
}

// ---- delayed events --------------------------------------------------------------------------

class DelayedEventTest : public EventBusTest {
protected:
    // Quarter steps add up without rounding, so a delay ends on a predictable frame and the tests
    // can check the frame just before it.
    static constexpr double kStep = 0.25;  // exact in binary
    void Frame(int n = 1) { Frames(n, kStep); }
};

struct ScaleCase {
    const char* name;
    float timeScale;
};

class DelayScaleTest : public DelayedEventTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DelayScaleTest, DelayedEventArrivesOnceAfterItsDelayInScaledTime) {
    Build();
    const float delay = 2.0f;
    // Set before the event is raised, so the whole delay runs at this scale.
    Engine::Time::SetTimeScale(GetParam().timeScale);
    // Number of frames for two scaled seconds: 2 / (0.25 * 1) = 8 at normal speed, 16 at half and
    // 4 at double. The divisions come out even, so the cast cuts nothing off.
    const int frames = static_cast<int>(delay / (kStep * GetParam().timeScale));
    EventController::RaiseEventDelay(delay, "late");

    // One frame short of the delay: at normal speed 7 * 0.25 = 1.75 seconds have passed, which is
    // not yet enough.
    Frame(frames - 1);
    EXPECT_THAT(Events(), IsEmpty());
    Frame();
    EXPECT_THAT(Events(), ElementsAre("A.Event:late", "B.Event:late", "C.Event:late"));
    // Waits the whole delay once more. A repeating event would bring the count to six instead of
    // three.
    Frame(frames);
    EXPECT_EQ(Events().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayScaleTest,
                         ::testing::Values(ScaleCase{"Normal", 1.0f}, ScaleCase{"Half", 0.5f},
                                           ScaleCase{"Double", 2.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DelayedEventTest, DelayedEventWaitsWhileTheTimeScaleIsZero) {
    Build();
    EventController::RaiseEventDelay(2.0f, "late");
    Engine::Time::SetTimeScale(0.0f);
    Frame(40);  // ten seconds of real time
    EXPECT_THAT(Events(), IsEmpty());

    Engine::Time::SetTimeScale(1.0f);
    // Eight frames of 0.25 make up the full two seconds, so none of the delay was used up while
    // the scale was zero.
    Frame(8);
    EXPECT_THAT(Events(), ElementsAre("A.Event:late", "B.Event:late", "C.Event:late"));
}

TEST_F(DelayedEventTest, DelayedEventIsLostWhenItsDispatchersObjectIsSwitchedOff) {
    Build();
    EventController::RaiseEventDelay(1.0f, "late");
    // Half of the one-second delay passes before the dispatcher's object is switched off.
    Frame(2);
    m_Dispatcher->gameObject()->SetActive(false);
    Frame(2);
    m_Dispatcher->gameObject()->SetActive(true);
    // Two seconds, more than the whole delay. An event that resumed or restarted its wait would
    // have arrived by now.
    Frame(8);
    EXPECT_THAT(Events(), IsEmpty());

    // The dispatcher itself still delivers what comes after.
    EventController::RaiseEventDelay(1.0f, "again");
    // Exactly one second, so a new delay runs normally on the dispatcher that was switched off and
    // on.
    Frame(4);
    EXPECT_THAT(Events(), ElementsAre("A.Event:again", "B.Event:again", "C.Event:again"));
}

TEST_F(DelayedEventTest, DelayedEventIsLostWhenItsDispatcherIsReplaced) {
    world().LoadScene([&] {
        // S hangs below a static node and outlives the load. It could hear the event, so its
        // silence shows that the event was lost, not that nobody listened.
        Rec(StaticNode(), "S");
        Dispatcher(Make("Old"), true);
    });
    Frame();
    // The wait begins on the old dispatcher, and the load that replaces it follows before any
    // frame can use up the delay.
    EventController::RaiseEventDelay(1.0f, "late");
    world().LoadScene([&] { Dispatcher(Make("New")); });
    Frame(8);

    EXPECT_THAT(Who("Event:late"), IsEmpty());
    EXPECT_THAT(Who("Update"), ::testing::Not(IsEmpty()));  // S is served by the new dispatcher
}

// ---- the button ------------------------------------------------------------------------------

TEST_F(EventBusTest, ButtonWhoseEventWasSetTwiceRaisesOnlyTheSecondNameOncePerClick) {
    Build();
    UI::Button* button = nullptr;
    ZEQ::CommonButton* common = nullptr;
    int sceneHandlerCalls = 0;
    GameObject* object = Make("Button");
    button = object->AddComponent<UI::Button>();
    // Added before any SetEvent() call. Its count stays at zero because SetEvent() drops the click
    // listeners already there, the scene's own included.
    button->onClick.AddListener([&] { ++sceneHandlerCalls; });
    common = object->AddComponent<ZEQ::CommonButton>();

    common->SetEvent("first");
    common->SetEvent("second");
    // Press() is asserted so that a refused click cannot pass for a missing event.
    ASSERT_TRUE(button->Press());
    ASSERT_TRUE(button->Press());

    EXPECT_THAT(Events(), ElementsAre("A.Event:second", "B.Event:second", "C.Event:second", "A.Event:second",
                                      "B.Event:second", "C.Event:second"));
    EXPECT_EQ(sceneHandlerCalls, 0);
    // The click raises its event without a sender or payloads, and C's copy shows every slot
    // empty.
    const ZEQ::EventParam& p = m_C->lastParam;
    for (const std::any* slot : {&p.sender, &p.p0, &p.p1, &p.p2, &p.p3, &p.p4}) EXPECT_FALSE(slot->has_value());
}

TEST_F(EventBusTest, CopyOfAButtonRaisesItsOwnEventWhateverBecomesOfTheTemplate) {
    Build();
    GameObject* original = Make("Template");
    original->AddComponent<UI::Button>();
    ZEQ::CommonButton* common = original->AddComponent<ZEQ::CommonButton>();
    // Set before the copying, so "tap" is what the copy takes with it.
    common->SetEvent("tap");
    GameObject* copy = world().Instantiate(*original);

    // Changes the template after the copying and then destroys it. A copy whose click still led to
    // the template would raise the wrong name or nothing at all.
    common->SetEvent("template only");
    Engine::Destroy(original);
    Frames(1);
    ASSERT_TRUE(copy->GetComponent<UI::Button>()->Press());

    EXPECT_THAT(Events(), ElementsAre("A.Event:tap", "B.Event:tap", "C.Event:tap"));
}

}  // namespace
}  // namespace fwtest
