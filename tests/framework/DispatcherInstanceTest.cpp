// One live dispatcher: two new ones in a scene fail at wake-up, and a dispatcher that arrives
// with a newly loaded scene replaces the survivor, keeping the first static container.

#include <gmock/gmock.h>

#include <algorithm>

#include "support/FrameworkFixture.h"

namespace fwtest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test here builds its scenes inside LoadScene callbacks, advances them with Frames() and
// then reads the journal by kind of entry. Take() between two phases empties the journal, so the
// expectations cover the later scene alone.
class DispatcherInstanceTest : public FrameworkTest {
protected:
    // The exception lines the engine logged at the dispatcher's wake-up boundary.
    std::vector<std::string> Exceptions() const {
        // Keeps the log's order and skips other severities, so a test can demand an exact number
        // of exceptions even when ordinary messages were logged too.
        std::vector<std::string> out;
        for (const auto& line : m_Log->Lines())
            if (line.severity == Engine::LogSeverity::Exception) out.push_back(line.text);
        return out;
    }
};

class TwoNewDispatchersTest : public DispatcherInstanceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoNewDispatchersTest, FailAtWakeUpAndNeitherLocatesNorServesAnything) {
    const bool laterScene = GetParam();
    // Stays null in the first-scene run. The comparison with Instance() below therefore expects no
    // live dispatcher in that run and the old one in the other.
    ZEQ::EventController* survivor = nullptr;
    if (laterScene) {
        world().LoadScene([&] {
            GameObject* root = Make("Old");
            // The true makes this dispatcher outlive the next load. A dispatcher made without it
            // goes away with its scene.
            survivor = Dispatcher(root, true);
            Rec(root, "OldChild");
        });
        Frames(1);
        // Drops OldChild's own wake-up lines, which would otherwise break the demand for empty
        // Locate, Awake and Start lists.
        Take();
    }
    world().LoadScene([&] {
        GameObject* first = Make("First");
        Dispatcher(first);
        Rec(first, "New1");
        GameObject* second = Make("Second");
        Dispatcher(second);
        Rec(second, "New2");
    });
    Frames(2);

    const auto exceptions = Exceptions();
    // The pair gives one failure together, not one for each dispatcher. Only the end of the text
    // is compared, since other text precedes the colon.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_TRUE(exceptions[0].ends_with(": More than 1 EventController on Scene")) << exceptions[0];
    for (const Journal& who : {Who("Locate"), Who("Awake"), Who("Start")}) EXPECT_THAT(who, IsEmpty());
    // The survivor, if any, stays live and keeps serving its own controllers.
    EXPECT_EQ(ZEQ::EventController::Instance(), survivor);
    if (laterScene) {
        // One entry for each of the two frames, with New1 and New2 absent: the failed pair neither
        // takes over the survivor's work nor stops it.
        EXPECT_THAT(Who("Update"), ElementsAre("OldChild", "OldChild"));
    } else {
        EXPECT_THAT(Who("Update"), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TwoNewDispatchersTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "LaterScene" : "FirstScene"; });

TEST_F(DispatcherInstanceTest, DispatcherOfANewSceneReplacesTheSurvivorAndKeepsTheFirstStaticContainer) {
    // The Refs read as null once their object is destroyed, so they can be tested after the second
    // load, where a raw pointer would dangle.
    Engine::Ref<GameObject> oldRoot;
    Engine::Ref<GameObject> firstStatic;
    world().LoadScene([&] {
        GameObject* staticNode = StaticNode("Static1");
        // Watches the object above the static node, so the checks at the end can tell which
        // scene's static parent was kept.
        firstStatic = staticNode->Parent();
        Rec(staticNode, "S1");
        oldRoot = Make("Old");
        Dispatcher(oldRoot.Get(), true);
        Rec(oldRoot.Get(), "OldChild");
    });
    Frames(2);
    // Read before the second load, to have a value to compare with once Static2 has arrived with a
    // parent of its own.
    ZEQ::StaticObjectsContainer* keptContainer = ZEQ::EventController::StaticObjects();
    ASSERT_NE(keptContainer, nullptr);
    Take();

    Engine::Ref<GameObject> secondStatic;
    ZEQ::EventController* replacement = nullptr;
    world().LoadScene([&] {
        GameObject* staticNode = StaticNode("Static2");
        secondStatic = staticNode->Parent();
        Rec(staticNode, "S2");
        GameObject* root = Make("New");
        replacement = Dispatcher(root);
        Rec(root, "NewChild");
    });
    // Checked before any frame has run: the replacement takes over during the load itself.
    EXPECT_EQ(ZEQ::EventController::Instance(), replacement);
    Frames(2);

    EXPECT_EQ(oldRoot.Get(), nullptr);
    EXPECT_EQ(secondStatic.Get(), nullptr);
    EXPECT_NE(firstStatic.Get(), nullptr);
    EXPECT_EQ(ZEQ::EventController::StaticObjects(), keptContainer);
    EXPECT_EQ(Controllers::Get<ZEQ::EventController>(), replacement);
    // The kept static controllers are served by the new dispatcher, from its own wake-up on.
    EXPECT_THAT(Who("Awake"), ElementsAre("S1", "NewChild"));
    // Each frame serves the kept S1 before NewChild. S2 is missing from all three lists because
    // its parent was removed in favour of the first one.
    EXPECT_THAT(Who("Update"), ElementsAre("S1", "NewChild", "S1", "NewChild"));
    EXPECT_THAT(Who("Locate"), ElementsAre("S1", "NewChild"));
}

TEST_F(DispatcherInstanceTest, DispatcherThatDoesNotSurviveIsFollowedByTheNextScenesOne) {
    world().LoadScene([&] {
        GameObject* root = Make("Old");
        // Made without the survival flag, so the old dispatcher leaves with its scene and there is
        // nothing to replace.
        Dispatcher(root);
        Rec(root, "OldChild");
    });
    Frames(1);
    Take();
    ZEQ::EventController* next = nullptr;
    world().LoadScene([&] {
        GameObject* root = Make("New");
        next = Dispatcher(root);
        Rec(root, "NewChild");
    });
    Frames(1);

    EXPECT_EQ(ZEQ::EventController::Instance(), next);
    EXPECT_THAT(Who("Update"), ElementsAre("NewChild"));
    // A plain handover from scene to scene must not be counted as two dispatchers at once.
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(DispatcherInstanceTest, CopyOfAnInitialisedDispatcherBuildsItsOwnArrays) {
    Engine::Ref<GameObject> original;
    world().LoadScene([&] {
        original = Make("Template");
        Dispatcher(original.Get(), true);
        Rec(original.Get(), "OfTheTemplate");
    });
    // Lets the template initialise and serve its controller first, so that the copy is taken from
    // a dispatcher already in use.
    Frames(1);
    Take();

    world().LoadScene([&] {
        // The template outlives the load and so can still be copied while the new scene is built.
        GameObject* copy = world().Instantiate(*original.Get());
        Rec(copy, "OfTheCopy");
    });
    Frames(1);

    EXPECT_EQ(original.Get(), nullptr);  // replaced by its copy
    EXPECT_THAT(Who("Awake"), ElementsAre("OfTheCopy"));
    // Arrays carried over from the template would leave OfTheCopy out, as it was added after the
    // copying.
    EXPECT_THAT(Who("Update"), ElementsAre("OfTheCopy"));
}

}  // namespace
}  // namespace fwtest
