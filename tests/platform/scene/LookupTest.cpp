// Lookups by type and by interface: on an object, in its subtree, and across the scene with
// its survivors; objects waiting for destruction are never found.

#include <gmock/gmock.h>

#include <functional>

#include "SceneFixture.h"

namespace scenetest {
namespace {

using Engine::GameObject;
using ::testing::ElementsAreArray;

struct IScore {
    virtual ~IScore() = default;
    virtual int Score() const = 0;
};

class Scorer : public Engine::Component, public IScore {
public:
    int Score() const override { return 1; }
};

// A component without the interface, there to be passed over by the score lookups.
class Marker : public Engine::Component {};

template <class T>
std::vector<std::string> Names(const std::vector<T*>& found) {
    std::vector<std::string> out;
    // Crosses from the found type to Component at run time, since the interface has no tie to it.
    // A null result becomes "-", which lets a failed lookup be compared like any other.
    for (T* t : found) out.push_back(t ? dynamic_cast<Engine::Component*>(t)->gameObject()->Name() : "-");
    return out;
}

// Every test gets the same tree with one case of each kind: a survivor, a switched-off branch, an
// active object and a dying one.
class LookupTest : public SceneTest {
protected:
    // Keeper (a survivor, made last)         Scene
    //                                        Scene/Off (own flag off)  Scene/Off/Deep
    //                                        Scene/On                  Scene/Dying (destroyed)
    void SetUp() override {
        SceneTest::SetUp();
        world().LoadScene([&] {
            GameObject* scene = Make("Scene");
            scene->AddComponent<Marker>();
            GameObject* off = Make("Off", scene);
            off->AddComponent<Scorer>();
            Make("Deep", off)->AddComponent<Scorer>();
            off->SetActive(false);
            Make("On", scene)->AddComponent<Scorer>();
            Make("Dying", scene)->AddComponent<Scorer>();
            GameObject* keeper = Make("Keeper");
            keeper->AddComponent<Scorer>();
            world().DontDestroyOnLoad(keeper);
        });
        // No frame runs after this, so the object stays in its dying state, still there but not
        // yet removed, when a test begins.
        Engine::Destroy(world().Find("Scene/Dying"));
        m_Scene = world().Find("Scene");
    }
    // Plain pointer to the loaded root, valid until another load replaces the scene.
    GameObject* m_Scene = nullptr;
};

struct LookupCase {
    const char* name;
    // Runs one lookup and returns names, so that lookups for one result and for many, by class or
    // by interface, share a table.
    std::function<std::vector<std::string>(GameObject& scene)> find;
    std::vector<std::string> expected;
};

// Single results are wrapped in braces to form a list of one. The element type is then spelled
// out, because it cannot be deduced from braces. The lookups change nothing, so all cases share
// one scene.
TEST_F(LookupTest, LookupsFindWhatTheyShould) {
    const std::vector<LookupCase> cases{
        {"first of a type: survivors first",
         [](GameObject&) { return Names<Scorer>({Engine::FindObjectOfType<Scorer>()}); },
         {"Keeper"}},
        {"first by interface", [](GameObject&) { return Names<IScore>({Engine::FindObjectOfType<IScore>()}); },
         {"Keeper"}},
        {"all of a type, active only", [](GameObject&) { return Names(Engine::FindObjectsOfType<Scorer>()); },
         {"Keeper", "On"}},
        {"all of a type with inactive",
         [](GameObject&) { return Names(Engine::FindObjectsOfType<Scorer>(true)); },
         {"Keeper", "Off", "Deep", "On"}},
        {"all by interface with inactive",
         [](GameObject&) { return Names(Engine::FindObjectsOfType<IScore>(true)); },
         {"Keeper", "Off", "Deep", "On"}},
        {"in children, active only",
         [](GameObject& s) { return Names<Scorer>({s.GetComponentInChildren<Scorer>()}); },
         {"On"}},
        {"in children with inactive",
         [](GameObject& s) { return Names<IScore>({s.GetComponentInChildren<IScore>(true)}); },
         {"Off"}},
        {"all in children", [](GameObject& s) { return Names(s.GetComponentsInChildren<Scorer>()); }, {"On"}},
        {"all in children with inactive",
         [](GameObject& s) { return Names(s.GetComponentsInChildren<IScore>(true)); },
         {"Off", "Deep", "On"}},
        {"in children starts with the object itself",
         [](GameObject& s) { return Names<Engine::Component>({s.GetComponentInChildren<Engine::Component>()}); },
         {"Scene"}},
        {"on the object by interface",
         [](GameObject& s) { return Names<IScore>({s.Find("On")->GetComponent<IScore>()}); },
         {"On"}},
        {"on an object without one",
         [](GameObject& s) { return Names<Scorer>({s.GetComponent<Scorer>()}); },
         {"-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(c.find(*m_Scene), ElementsAreArray(c.expected));
    }
}

// Searches from the switched-off object itself: nothing without the inactive flag, and its own
// component first with it.
TEST_F(LookupTest, SwitchedOffSubtreeIsSearchedOnlyWithInactive) {
    GameObject* off = m_Scene->Find("Off");
    EXPECT_EQ(off->GetComponentInChildren<Scorer>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Scorer>(true), off->GetComponent<Scorer>());
    // On keeps its own flag but is now held off by its parent, so the survivor is the one scorer
    // left for an active search.
    m_Scene->SetActive(false);
    EXPECT_EQ(m_Scene->GetComponentInChildren<Scorer>(), nullptr);
    EXPECT_THAT(Names(Engine::FindObjectsOfType<Scorer>()), ElementsAreArray({"Keeper"}));
}

// Paths go by name and ignore activity, so Deep is found under a switched-off parent.
TEST_F(LookupTest, PathLookupFindsSwitchedOffObjectsButNotDyingOnes) {
    EXPECT_EQ(world().Find("Scene/Off/Deep")->Name(), "Deep");
    EXPECT_EQ(world().Find("Keeper")->Name(), "Keeper");
    EXPECT_EQ(world().Find("Scene/Dying"), nullptr);
    EXPECT_EQ(world().Find("Scene/Nowhere"), nullptr);
    // The search starts below the object it is called on, while Path gives the full way from the
    // root.
    EXPECT_EQ(m_Scene->Find("Off/Deep")->Path(), "Scene/Off/Deep");
}

// With the survivor dying, the next active scorer takes its place as the first result.
TEST_F(LookupTest, DyingSurvivorLeavesSceneWideLookups) {
    Engine::Destroy(world().Find("Keeper"));
    EXPECT_THAT(Names<Scorer>({Engine::FindObjectOfType<Scorer>()}), ElementsAreArray({"On"}));
    EXPECT_THAT(Names(Engine::FindObjectsOfType<IScore>()), ElementsAreArray({"On"}));
    // Destroys the component alone. The remaining scorers are inactive or dying, so the search
    // below comes back empty.
    Engine::Destroy(m_Scene->Find("On")->GetComponent<Scorer>());
    EXPECT_EQ(Engine::FindObjectOfType<IScore>(), nullptr) << "a dying component is not found either";
}

// The load removes the old tree with its scorers, and the survivor still comes ahead of the new
// scene's objects.
TEST_F(LookupTest, SurvivorsAreFoundAfterALoad) {
    world().LoadScene([&] { Make("Fresh")->AddComponent<Scorer>(); });
    EXPECT_THAT(Names(Engine::FindObjectsOfType<Scorer>()), ElementsAreArray({"Keeper", "Fresh"}));
}

}  // namespace
}  // namespace scenetest
