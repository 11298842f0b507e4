#pragma once
// The world: the loaded scene, the objects that survive scene loads, and the frame loop.
//
// A frame runs, in order: pending starts, fixed steps, per-frame steps, routines, the GUI pass,
// then the destruction of everything destroyed during the frame, then a requested scene load.
// Passes visit objects in tree order (survivors first, then the scene; depth first, parent
// before children, siblings in order) over the list as it stood when the pass began, so an
// object created, switched or destroyed during a pass never makes a sibling skip or repeat.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Time.h"

namespace Engine {

class World {
public:
    static World& Instance();

    // Objects created while a scene is built or a template instantiated wake up together
    // when that is done; others wake up as soon as they are active and have components.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

    // Destroys every object that is not a survivor, builds the new scene with `build`, then
    // wakes it. Called during a frame, or from a lifecycle call the engine makes outside one
    // (pause, quit, a wake-up), the load happens at the end of the (next) frame.
    void LoadScene(std::function<void()> build);
    void DontDestroyOnLoad(GameObject* object);  // applies to the object's root

    // Deferred to the end of the frame; the object leaves every lookup at once.
    void Destroy(GameObject* object);
    void Destroy(Component* component);

    // Templates: a copy of `original` (its copyable components with their scene-set values)
    // under `parent`, or whatever `factory` builds under `parent`; woken once complete.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const std::function<GameObject*(GameObject* parent)>& factory,
                            GameObject* parent = nullptr);

    // Scene-wide lookups, survivors included, objects waiting for destruction excluded.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : Roots())
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : Roots()) root->CollectInChildren(out, includeInactive);
        return out;
    }
    GameObject* Find(std::string_view path) const;  // "Root/Child", active or not
    std::vector<GameObject*> Roots() const;          // survivors first, then the scene

    // The frame loop. Frame() reads the installed clock; Step() advances a manual clock.
    void SetClock(std::shared_ptr<IClock> clock);
    IClock& Clock() const { return *m_Clock; }
    void Frame();
    void Step(double seconds);  // needs a ManualClock (the default)
    bool InFrame() const { return m_InFrame; }

    void Pause(bool paused);  // application pause and resume
    void Quit();              // application quit

    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component* owner);
    bool IsRoutineRunning(RoutineId id) const;

    // Test-only: everything is dropped without lifecycle calls; time starts again.
    void Reset();

private:
    friend class GameObject;
    friend class Component;
    friend void detail::ComponentAdded(GameObject&, Component&);

    World();
    ~World();

    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        std::unique_ptr<RoutineTask> task;
    };

    bool Building() const { return m_BuildDepth > 0; }
    void Changed() { ++m_Version; }
    void WakeSubtree(GameObject& object);  // Awake / OnEnable what is active and not yet woken
    void WakeComponent(Component& c);
    void OnActivityChanged(const std::vector<GameObject*>& changed);
    void DisableComponent(Component& c);
    void QueueStart(Component& c);

    void RunStarts();
    template <class Call>
    void RunPass(Call call);
    void RunRoutines();
    void RunDestruction();
    void TearDown(GameObject& object);  // OnDisable / OnDestroy over the subtree
    void TearDown(Component& component);
    void DoLoadScene(const std::function<void()>& build);
    void RebuildFlatList();
    GameObject* CopyTree(const GameObject& original, GameObject* parent, CloneMap& map,
                         std::vector<Component*>& copies);

    std::vector<std::unique_ptr<GameObject>>& OwnerList(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> m_Survivors;
    std::vector<std::unique_ptr<GameObject>> m_Scene;

    std::shared_ptr<IClock> m_Clock;
    double m_LastNow = 0.0;
    double m_FixedAccumulator = 0.0;
    bool m_InFrame = false;
    // Walks the engine runs outside a frame (pause, quit, waking a load or a copy, an activity
    // change): a scene load asked for inside one waits for the end of the next frame, so no walk
    // goes on over objects the load has deleted.
    int m_WalkDepth = 0;
    struct WalkScope {
        explicit WalkScope(World& w) : world(w) { ++world.m_WalkDepth; }
        ~WalkScope();
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
        World& world;
    };
    void RunPendingLoad();
    int m_BuildDepth = 0;

    std::vector<Ref<Component>> m_StartQueue;
    std::vector<Ref<GameObject>> m_DestroyObjects;
    std::vector<Ref<Component>> m_DestroyComponents;
    std::function<void()> m_PendingLoad;

    std::vector<RoutineEntry> m_Routines;
    RoutineId m_NextRoutineId = 1;

    std::uint64_t m_Version = 0;
    std::uint64_t m_FlatVersion = ~std::uint64_t{0};
    std::vector<Component*> m_Flat;
    std::vector<Component*> m_PassList;  // valid all frame: destruction waits for its end
};

// Shortcuts for the common calls.
inline void Destroy(GameObject* object) { World::Instance().Destroy(object); }
inline void Destroy(Component* component) { World::Instance().Destroy(component); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Instance().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Instance().FindObjectsOfType<T>(includeInactive);
}

}  // namespace Engine
