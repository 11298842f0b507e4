// The controller registry and the lookup caches of BaseBehaviour.

#include <gmock/gmock.h>

#include "support/FrameworkFixture.h"
#include "framework/BaseBehaviour.h"
#include "framework/Controllers.h"

namespace fwtest {
namespace {

using Engine::GameObject;

// With its derived class, this lets a test register an object under a type other than its own.
class BaseController : public Engine::Component {};
class DerivedController : public BaseController {};
class PlainService {};  // not a scene object

class Marker : public Engine::Component {};
// A separate type for the test that expects SingleFind to succeed. An empty answer kept for Marker
// would spoil a later search for that same type.
class Other : public Engine::Component {};
class Behaviour : public BaseBehaviour {};

class RegistryTest : public FrameworkTest {};

TEST_F(RegistryTest, AddTwiceForOneTypeKeepsTheSecond) {
    BaseController* first = Make("First")->AddComponent<BaseController>();
    BaseController* second = Make("Second")->AddComponent<BaseController>();
    Controllers::Add(first);
    // Both objects are alive, so the second is returned because it replaced the first, without any
    // error.
    Controllers::Add(second);
    EXPECT_EQ(Controllers::Get<BaseController>(), second);
}

TEST_F(RegistryTest, AddingNothingLogsAnErrorAndLeavesTheTypeEmpty) {
    Controllers::Add(Make("First")->AddComponent<BaseController>());
    // The type has to be spelled out, since nullptr carries none. The call logs an error and still
    // clears the earlier entry, unlike Pool::Set(), which keeps its record when given null.
    Controllers::Add<BaseController>(nullptr);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "add null controller"));
    EXPECT_EQ(Controllers::Get<BaseController>(), nullptr);
}

TEST_F(RegistryTest, KeyIsTheTypeNamedAtRegistration) {
    DerivedController* derived = Make("Derived")->AddComponent<DerivedController>();
    // The entry is filed under the type named here. A lookup by the object's own class finds
    // nothing, though the object is one.
    Controllers::Add<BaseController>(derived);
    EXPECT_EQ(Controllers::Get<BaseController>(), derived);
    EXPECT_EQ(Controllers::Get<DerivedController>(), nullptr);
}

TEST_F(RegistryTest, DestroyedControllerReadsAsAbsentAndPlainObjectsStay) {
    BaseController* controller = Make("Controller")->AddComponent<BaseController>();
    PlainService service;
    Controllers::Add(controller);
    Controllers::Add(&service);
    // The test does not take the controller out of the registry, so Get() must not hand back an
    // object that the engine has destroyed.
    Engine::Destroy(controller->gameObject());
    Frames(1);
    EXPECT_EQ(Controllers::Get<BaseController>(), nullptr);
    EXPECT_EQ(Controllers::Get<PlainService>(), &service);
}

TEST_F(RegistryTest, SingleFindKeepsAnEmptyResultForTheRestOfTheProcess) {
    world().LoadScene([&] { Make("Holder")->AddComponent<Behaviour>(); });
    // This first search finds no Marker and stores that empty answer, which the later calls return
    // without looking again.
    EXPECT_EQ(BaseBehaviour::SingleFind<Marker>(), nullptr);

    Make("Late")->AddComponent<Marker>();
    EXPECT_EQ(BaseBehaviour::SingleFind<Marker>(), nullptr);
    world().LoadScene([&] { Make("Scene2")->AddComponent<Marker>(); });
    // Proves that a plain search would now succeed, so the null on the next line comes from the
    // cache.
    ASSERT_NE(Engine::FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(BaseBehaviour::SingleFind<Marker>(), nullptr);
}

TEST_F(RegistryTest, SingleFindKeepsTheFirstObjectFoundWhileItLives) {
    Other* first = nullptr;
    world().LoadScene([&] { first = Make("First")->AddComponent<Other>(); });
    EXPECT_EQ(BaseBehaviour::SingleFind<Other>(), first);

    // With First switched off and another candidate present, a new search could give a different
    // object; the kept answer does not change.
    first->gameObject()->SetActive(false);
    Make("Second")->AddComponent<Other>();
    EXPECT_EQ(BaseBehaviour::SingleFind<Other>(), first);
}

TEST_F(RegistryTest, PerObjectCachesKeepTheirFirstAnswerAndOnlyTheFactoryCacheIsCleared) {
    GameObject* object = Make("Object");
    Behaviour* behaviour = object->AddComponent<Behaviour>();
    Behaviour* elsewhere = Make("Elsewhere")->AddComponent<Behaviour>();
    // Stores an empty answer for this object, checked again after a Marker has been added to it.
    EXPECT_EQ(behaviour->SingleGet<Marker>(), nullptr);
    GameObject* child = Make("Child", object);
    Marker* inChild = child->AddComponent<Marker>();
    EXPECT_EQ(behaviour->SingleGetChild<Marker>(), inChild);

    // Puts a Marker on the object itself, where a new lookup of either kind could find it.
    object->AddComponent<Marker>();
    EXPECT_EQ(behaviour->SingleGet<Marker>(), nullptr);       // cached before the marker came
    EXPECT_EQ(behaviour->SingleGetChild<Marker>(), inChild);  // cached, though one is now closer
    EXPECT_EQ(elsewhere->SingleGetChild<Marker>(), nullptr);  // each object has its own cache

    int made = 0;
    // Returns how often it has run, so the value shows whether the cache was used: 1 twice, then 2
    // after the clearing.
    auto factory = [&made] { return ++made; };
    EXPECT_EQ(behaviour->SingleCreateIfNotExist<int>(factory), 1);
    EXPECT_EQ(behaviour->SingleCreateIfNotExist<int>(factory), 1);
    behaviour->SingleClear<int>();
    EXPECT_EQ(behaviour->SingleCreateIfNotExist<int>(factory), 2);
    EXPECT_EQ(behaviour->SingleGet<Marker>(), nullptr);  // SingleClear leaves the other caches
    EXPECT_EQ(made, 2);
}

TEST_F(RegistryTest, SingleGetChildSkipsSwitchedOffDescendants) {
    GameObject* object = Make("Object");
    Behaviour* behaviour = object->AddComponent<Behaviour>();
    // Created before the active child, so a search that ignored the switch would be likely to meet
    // this one first.
    GameObject* off = Make("Off", object);
    off->AddComponent<Marker>();
    off->SetActive(false);
    Marker* on = Make("On", object)->AddComponent<Marker>();
    EXPECT_EQ(behaviour->SingleGetChild<Marker>(), on);
}

}  // namespace
}  // namespace fwtest
