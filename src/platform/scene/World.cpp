/*
 * Owns the object tree, makes the lifecycle calls on components and runs the frame. Ownership sits
 * in unique_ptr lists (scene roots, survivors and each object's children), while queues and
 * routines hold Refs that turn empty when their target dies. Building and waking are separate:
 * objects made while m_BuildDepth is raised stay asleep until the outermost build ends. Destroy
 * marks and queues, and RunDestruction frees later, so the passes of a frame can hold plain
 * pointers. A scene load asked for during a frame or a walk is put off for the same reason.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <exception>

#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunSettings.h"

namespace Engine {

namespace {

// The boundary of every lifecycle call: an exception is logged and the frame goes on.
template <class F>
void Guard(const Component& c, const char* step, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(c.TypeName() + "." + step + ": " + e.what());
    } catch (...) {
        Log::Exception(c.TypeName() + "." + step + ": unknown exception");
    }
}

}  // namespace

namespace detail {
// Decides when a newly attached component wakes: at once on an active object, with the finished
// tree during a build, and through OnActivityChanged on an object that is switched off.
void ComponentAdded(GameObject& object, Component& component) {
    World& world = World::Instance();
    world.Changed();
    if (!world.Building() && object.ActiveInHierarchy() && !object.IsDestroyPending())
        world.WakeComponent(component);
}
}  // namespace detail

World& World::Instance() {
    static World world;
    return world;
}

// Until SetClock installs another clock, time moves only through Step.
World::World() : m_Clock(std::make_shared<ManualClock>()) {}

// At process exit the objects go first, while everything their destructors may still call on
// (routines, queues) is alive.
World::~World() {
    m_Scene.clear();
    m_Survivors.clear();
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = owned.get();
    raw->m_Parent = parent;
    raw->m_ActiveInHierarchy = parent ? parent->m_ActiveInHierarchy : true;
    if (parent) {
        parent->m_Children.push_back(std::move(owned));
    } else {
        m_Scene.push_back(std::move(owned));
    }
    Changed();
    return raw;
}

// Finds the list whose unique_ptr owns the object. The parent is asked first, since
// DontDestroyOnLoad marks only roots as survivors.
std::vector<std::unique_ptr<GameObject>>& World::OwnerList(GameObject& object) {
    if (object.m_Parent) return object.m_Parent->m_Children;
    return object.m_Survivor ? m_Survivors : m_Scene;
}

// Hands the owning pointer to the caller, who moves it to another list or lets it go and so frees
// the subtree. The object must still be in the list that m_Parent and m_Survivor select, so call
// this before changing either.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& list = OwnerList(object);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    object.m_Survivor = false;
    Changed();
    return owned;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(m_Survivors.size() + m_Scene.size());
    for (auto& r : m_Survivors) out.push_back(r.get());
    for (auto& r : m_Scene) out.push_back(r.get());
    return out;
}

GameObject* World::Find(std::string_view path) const {
    const auto slash = path.find('/');
    // For "Hud/Panel/Text", first is "Hud" and the rest, "Panel/Text", goes to that root's own
    // Find. If it finds nothing, a later root also named "Hud" gets its turn.
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : Roots()) {
        if (root->Name() != first || root->IsDestroyPending()) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->Root();
    if (root->m_Survivor) return;
    std::unique_ptr<GameObject> owned = Detach(*root);
    // Set after Detach, which picks the list by this flag and then clears it.
    root->m_Survivor = true;
    m_Survivors.push_back(std::move(owned));
    Changed();
}

// ---- waking, enabling, disabling -------------------------------------------------------------

void World::WakeComponent(Component& c) {
    if (c.m_DestroyPending) return;
    if (!c.m_Awoken) {
        // Raised before the call, so an Awake that leads back here for the same component does not
        // run a second time.
        c.m_Awoken = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have switched the object or the component off.
    if (c.m_Enabled && !c.m_EnableCalled && c.m_GameObject->ActiveInHierarchy() &&
        !c.m_DestroyPending) {
        c.m_EnableCalled = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        QueueStart(c);
    }
}

void World::WakeSubtree(GameObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    // Components may add components or children while waking: walk by index.
    for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        // Checked again for each component, because an earlier one's wake-up may have switched the
        // object off. The rest then wake through OnActivityChanged when it is switched on.
        if (!object.ActiveInHierarchy()) return;
        WakeComponent(c);
    }
    for (std::size_t i = 0; i < object.m_Children.size(); ++i) WakeSubtree(*object.m_Children[i]);
}

void World::DisableComponent(Component& c) {
    if (!c.m_EnableCalled) return;
    c.m_EnableCalled = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    // m_Started allows one Start per component; m_StartQueued stops a component toggled off and on
    // before the next frame from being queued twice.
    if (c.m_Started || c.m_StartQueued) return;
    c.m_StartQueued = true;
    m_StartQueue.emplace_back(&c);
}

void World::OnActivityChanged(const std::vector<GameObject*>& changed) {
    if (changed.empty()) return;
    Changed();
    if (Building()) return;
    WalkScope walk(*this);
    // `changed` is in tree order and all moved the same way. The calls may add components:
    // walk by index. An object switched off by one of its own wake-ups leaves the rest asleep,
    // as a scene load does.
    if (changed.front()->ActiveInHierarchy()) {
        std::vector<Ref<GameObject>> objects(changed.begin(), changed.end());
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o || o->IsDestroyPending()) continue;
            for (std::size_t i = 0; i < o->m_Components.size() && o->ActiveInHierarchy(); ++i)
                WakeComponent(*o->m_Components[i]);
        }
    } else {
        for (GameObject* o : changed) {
            for (std::size_t i = 0; i < o->m_Components.size(); ++i) {
                Component& c = *o->m_Components[i];
                DisableComponent(c);
                // Done even if OnDisable was not due: StartRoutine asks for an active object, not
                // an enabled component, so a disabled one may have routines too.
                StopRoutines(&c);
            }
        }
    }
}

// ---- templates and scene loads -------------------------------------------------------------

GameObject* World::CopyTree(const GameObject& original, GameObject* parent, CloneMap& map,
                            std::vector<Component*>& copies) {
    GameObject* copy = CreateObject(original.Name(), parent);
    map.Add(&original, copy);
    copy->m_ActiveSelf = original.m_ActiveSelf;
    // CreateObject assumes an object that is switched on. A template that is itself off must give
    // a copy that is off, or WakeSubtree would wake it.
    copy->m_ActiveInHierarchy = original.m_ActiveSelf && (parent ? parent->m_ActiveInHierarchy : true);
    copy->m_Transform.SetLocalPosition(original.m_Transform.LocalPosition());
    copy->m_Transform.SetLocalEulerAngles(original.m_Transform.LocalEulerAngles());
    copy->m_Transform.SetLocalScale(original.m_Transform.LocalScale());
    for (auto& c : original.m_Components) {
        std::unique_ptr<Component> cloned = c->Clone();
        if (!cloned) {
            Log::Error("Instantiate: " + c->TypeName() + " on " + original.Name() + " cannot be copied");
            continue;
        }
        map.Add(c.get(), cloned.get());
        copies.push_back(copy->AttachComponent(std::move(cloned)));
    }
    for (auto& child : original.m_Children) CopyTree(*child, copy, map, copies);
    return copy;
}

// Copies a tree in three stages: clone objects and components, call OnCloned with the full map,
// then wake. The raised m_BuildDepth holds back waking in between, so Awake does not see a
// half-made copy. Inside another build the last stage is left to the outer one: the depth goes 1,
// 2, 1 and is not yet back to zero.
GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<Component*> copies;
    ++m_BuildDepth;
    // A copy placed inside its own template is built as a root first, so the copy never
    // walks into itself while the template's children are copied.
    const bool inside = parent && (parent == &original || original.IsAncestorOf(parent));
    GameObject* copy = CopyTree(original, inside ? nullptr : parent, map, copies);
    if (inside) copy->SetParent(parent, false);
    for (Component* c : copies) {
        Component& ref = *c;
        Guard(ref, "OnCloned", [&] { ref.OnCloned(map); });
    }
    --m_BuildDepth;
    if (!Building()) {
        WalkScope walk(*this);
        WakeSubtree(*copy);
    }
    return copy;
}

GameObject* World::Instantiate(const std::function<GameObject*(GameObject* parent)>& factory,
                               GameObject* parent) {
    ++m_BuildDepth;
    GameObject* made = nullptr;
    // Anything thrown must be caught here, or the world would stay in building mode and
    // nothing would wake again.
    try {
        made = factory(parent);
    } catch (const std::exception& e) {
        Log::Exception(std::string("Instantiate: ") + e.what());
    } catch (...) {
        Log::Exception("Instantiate: unknown exception");
    }
    --m_BuildDepth;
    if (made && !Building()) {
        WalkScope walk(*this);
        WakeSubtree(*made);
    }
    return made;
}

// Runs the load now, or keeps it for the end of a frame while a frame or walk is still going
// through objects it would free. A later request replaces one that is still waiting.
void World::LoadScene(std::function<void()> build) {
    if (m_InFrame || m_WalkDepth > 0) {
        m_PendingLoad = std::move(build);
        return;
    }
    DoLoadScene(build);
}

World::WalkScope::~WalkScope() { --world.m_WalkDepth; }

void World::RunPendingLoad() {
    if (!m_PendingLoad) return;
    // Emptied before the load runs, so that a request made by an Awake of the new scene is not
    // wiped out; that one waits for the end of the next frame.
    auto build = std::move(m_PendingLoad);
    m_PendingLoad = nullptr;
    DoLoadScene(build);
}

void World::DoLoadScene(const std::function<void()>& build) {
    // The old scene goes first, with its notifications, then the new one is built and woken.
    std::vector<std::unique_ptr<GameObject>> old;
    // Taken out of m_Scene first, so objects created by a teardown callback do not disturb the
    // loop below. The roots are all told before the list is freed, so OnDestroy can still reach
    // other objects of the old scene.
    old.swap(m_Scene);
    for (auto& root : old) TearDown(*root);
    old.clear();
    Changed();
    // What is still waiting for destruction (survivors destroyed before the load or by the old
    // scene's notices) goes now; handles to the old scene are already empty and are skipped.
    RunDestruction();

    ++m_BuildDepth;
    try {
        if (build) build();
    } catch (const std::exception& e) {
        Log::Exception(std::string("LoadScene: ") + e.what());
    } catch (...) {
        Log::Exception("LoadScene: unknown exception");
    }
    --m_BuildDepth;
    // Every wake-up of the load runs before any start (starts run at the next frame).
    WalkScope walk(*this);
    std::vector<Ref<GameObject>> roots;
    // Survivors are walked as well, but m_Awoken and m_EnableCalled keep those already awake and
    // enabled from being called again.
    for (GameObject* r : Roots()) roots.emplace_back(r);
    for (auto& r : roots)
        if (GameObject* o = r.Get()) WakeSubtree(*o);
}

// ---- destruction -----------------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    if (!object || object->m_DestroyPending) return;
    // Marks the whole subtree now, so passes and wake-ups skip it, yet only the top is queued:
    // freeing that one frees its children.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_DestroyPending = true;
        for (auto& child : o->m_Children) stack.push_back(child.get());
    }
    m_DestroyObjects.emplace_back(object);
    Changed();
}

// The component stays in its object's list until RunDestruction, so loops walking that list are
// not upset by a Destroy call.
void World::Destroy(Component* component) {
    if (!component || component->m_DestroyPending) return;
    component->m_DestroyPending = true;
    m_DestroyComponents.emplace_back(component);
    Changed();
}

// Makes the last calls in order: OnDisable, the end of its routines, OnDestroy. A component that
// never woke gets no OnDestroy, and under an inactive object the enable flag is just cleared.
void World::TearDown(Component& c) {
    if (c.m_GameObject && c.m_GameObject->m_ActiveInHierarchy) DisableComponent(c);
    else c.m_EnableCalled = false;
    StopRoutines(&c);
    if (c.m_Awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::TearDown(GameObject& object) {
    object.m_DestroyPending = true;
    for (std::size_t i = 0; i < object.m_Components.size(); ++i) TearDown(*object.m_Components[i]);
    for (std::size_t i = 0; i < object.m_Children.size(); ++i) TearDown(*object.m_Children[i]);
}

void World::RunDestruction() {
    // OnDestroy may destroy more: loop until nothing is left.
    while (!m_DestroyObjects.empty() || !m_DestroyComponents.empty()) {
        std::vector<Ref<Component>> components;
        // The batch is swapped out so that Destroy calls made by the callbacks go into an empty
        // list and are handled in a later round.
        components.swap(m_DestroyComponents);
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            TearDown(*c);
            GameObject* owner = c->m_GameObject;
            auto& list = owner->m_Components;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Held in a local so that the component's destructor runs after the list has been
                // closed up.
                std::unique_ptr<Component> dying = std::move(*it);
                list.erase(it);
            }
            Changed();
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(m_DestroyObjects);
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o) continue;
            TearDown(*o);
            // TearDown ran callbacks, so the object is looked up again before it is detached.
            if (!ref.Get()) continue;
            std::unique_ptr<GameObject> dying = Detach(*o);
            Changed();
        }
    }
}

// ---- routines --------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    if (!owner || !routine.Valid()) return 0;
    if (!owner->m_GameObject || !owner->m_GameObject->ActiveInHierarchy() || owner->IsDestroyPending()) {
        Log::Warning("StartRoutine: " + owner->TypeName() + " is not active; the routine does not run");
        return 0;
    }
    const RoutineId id = m_NextRoutineId++;
    auto task = std::make_unique<RoutineTask>(routine.Release());
    RoutineTask* raw = task.get();
    // Stored before the first step, so the routine can already be found and stopped while it runs.
    // raw stays good if the routine starts others and m_Routines grows, since the task itself is
    // on the heap.
    m_Routines.push_back(RoutineEntry{id, Ref<Component>(owner), std::move(task)});
    // A routine runs at once up to its first wait.
    bool running = true;
    // If the step throws, Guard logs it and running stays true, so an id is returned.
    // IsRoutineRunning already says false for it, and the next RunRoutines drops the entry.
    Guard(*owner, "routine", [&] { running = raw->Step(true); });
    if (!running) StopRoutine(id);
    return running ? id : 0;
}

void World::StopRoutine(RoutineId id) {
    for (auto& r : m_Routines)
        if (r.id == id && r.task) {
            // Never destroy a frame that is running: it is dropped at the end of the pass.
            r.owner.Reset();
        }
}

void World::StopRoutines(const Component* owner) {
    // Clearing the owner is the stop mark: RunRoutines skips such an entry and erases it at the
    // end of its pass.
    for (auto& r : m_Routines)
        if (r.owner.Get() == owner) r.owner.Reset();
}

bool World::IsRoutineRunning(RoutineId id) const {
    for (auto& r : m_Routines)
        if (r.id == id) return static_cast<bool>(r.owner) && r.task && !r.task->Done();
    return false;
}

void World::RunRoutines() {
    // Routines started during this pass wait for the next frame.
    const std::size_t count = m_Routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed afresh each time, because a step may start routines and make the vector move its
        // entries.
        Component* owner = m_Routines[i].owner.Get();
        if (!owner) continue;
        if (!owner->m_GameObject->ActiveInHierarchy() || owner->IsDestroyPending()) {
            m_Routines[i].owner.Reset();
            continue;
        }
        RoutineTask* task = m_Routines[i].task.get();
        bool running = true;
        Guard(*owner, "routine", [&] { running = task->Step(false); });
        if (!running) m_Routines[i].owner.Reset();
    }
    m_Routines.erase(std::remove_if(m_Routines.begin(), m_Routines.end(),
                                    [](const RoutineEntry& r) { return !r.owner; }),
                     m_Routines.end());
}

// ---- the frame -------------------------------------------------------------------------------

void World::SetClock(std::shared_ptr<IClock> clock) {
    m_Clock = clock ? std::move(clock) : std::make_shared<ManualClock>();
    // Without this, the next frame would take the gap between the two clocks' readings as elapsed
    // time.
    m_LastNow = m_Clock->Now();
}

void World::Step(double seconds) {
    if (auto* manual = dynamic_cast<ManualClock*>(m_Clock.get())) {
        manual->Advance(seconds);
    } else {
        Log::Error("World::Step needs a manual clock");
    }
    Frame();
}

void World::RebuildFlatList() {
    if (m_FlatVersion == m_Version) return;
    m_Flat.clear();
    std::vector<GameObject*> stack;
    auto roots = Roots();
    // Pushed in reverse so they pop in order: roots A (with children A1 and A2) and B give the
    // components of A, A1, A2, then B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->m_Components) m_Flat.push_back(c.get());
        for (auto it = o->m_Children.rbegin(); it != o->m_Children.rend(); ++it) stack.push_back(it->get());
    }
    m_FlatVersion = m_Version;
}

template <class Call>
void World::RunPass(Call call) {
    RebuildFlatList();
    // A snapshot: components added during the pass wait for a later one. The flags are read just
    // before each call, so a component that an earlier one disabled or destroyed is skipped in
    // this same pass.
    m_PassList = m_Flat;
    for (Component* c : m_PassList) {
        if (!c->m_Started || !c->m_Enabled || c->m_DestroyPending) continue;
        GameObject* o = c->m_GameObject;
        if (!o->m_ActiveInHierarchy || o->m_DestroyPending) continue;
        call(*c);
    }
}

void World::RunStarts() {
    // Starts queued by a start run in this frame too.
    for (std::size_t i = 0; i < m_StartQueue.size(); ++i) {
        Component* c = m_StartQueue[i].Get();
        if (!c) continue;
        // Lowered before the checks, so a component passed over here can be queued again.
        c->m_StartQueued = false;
        if (c->m_Started || c->IsDestroyPending()) continue;
        // Switched off again before its start: it waits, and is queued again when it is back on.
        if (!c->IsActiveAndEnabled()) continue;
        c->m_Started = true;
        Guard(*c, "Start", [&] { c->Start(); });
    }
    m_StartQueue.clear();
}

void World::Frame() {
    const double now = m_Clock->Now();
    double realStep = now - m_LastNow;
    if (realStep < 0.0) realStep = 0.0;
    m_LastNow = now;

    m_InFrame = true;
    // After a 2 second pause at time scale 0.5, real time grows by 2, the unscaled step is capped
    // at 1/3 and DeltaTime is 1/6.
    const float unscaled = static_cast<float>(std::min<double>(realStep, Time::MAX_DELTA_TIME));
    Time::s_Realtime += realStep;
    Time::s_UnscaledDeltaTime = unscaled;
    Time::s_DeltaTime = unscaled * Time::s_TimeScale;
    Time::s_Time += Time::s_DeltaTime;
    ++Time::s_FrameCount;

    RunStarts();

    m_FixedAccumulator += Time::s_DeltaTime;
    const float frameDelta = Time::s_DeltaTime;
    int fixedSteps = 0;
    // Runs as many fixed steps as the saved-up time holds: 0.05 at a step of 0.02 gives two and
    // leaves about 0.01 for the next frame. The limit of 8 bounds the work after a slow frame,
    // where 1/3 second would ask for 16; the backlog is then dropped.
    while (m_FixedAccumulator >= Time::s_FixedDeltaTime && fixedSteps < 8) {
        m_FixedAccumulator -= Time::s_FixedDeltaTime;
        ++fixedSteps;
        Time::s_InFixedStep = true;
        // FixedUpdate code that reads DeltaTime sees the fixed step; the frame's own value is put
        // back for Update.
        Time::s_DeltaTime = Time::s_FixedDeltaTime;
        RunPass([](Component& c) { Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        Time::s_InFixedStep = false;
        Time::s_DeltaTime = frameDelta;
    }
    if (fixedSteps == 8) m_FixedAccumulator = 0.0;

    RunPass([](Component& c) { Guard(c, "Update", [&] { c.Update(); }); });
    RunRoutines();
    RunPass([](Component& c) { Guard(c, "OnGUI", [&] { c.OnGUI(); }); });
    // Comes after the last pass, so objects destroyed earlier in the frame stay allocated while
    // pass lists still point at them.
    RunDestruction();
    m_InFrame = false;

    // When the frame was called from inside a walk, the load keeps waiting, as the outer loop
    // still uses the objects.
    if (m_WalkDepth == 0) RunPendingLoad();
}

void World::Pause(bool paused) {
    WalkScope walk(*this);
    RebuildFlatList();
    // A private copy, as a callback may change the tree and cause m_Flat to be rebuilt. The walk
    // scope puts off scene loads, which would free listed components.
    const std::vector<Component*> list = m_Flat;
    for (Component* c : list) {
        if (!c->m_Awoken || !c->IsActiveAndEnabled()) continue;
        Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void World::Quit() {
    WalkScope walk(*this);
    RebuildFlatList();
    const std::vector<Component*> list = m_Flat;
    for (Component* c : list) {
        if (!c->m_Awoken || !c->IsActiveAndEnabled()) continue;
        Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

// Frees everything without OnDisable or OnDestroy calls; only destructors run. Routines go before
// the objects their frames may refer to. m_NextRoutineId is not restarted, so an id kept from
// before matches no new routine.
void World::Reset() {
    m_Routines.clear();
    m_StartQueue.clear();
    m_DestroyObjects.clear();
    m_DestroyComponents.clear();
    m_PendingLoad = nullptr;
    m_Scene.clear();
    m_Survivors.clear();
    m_Flat.clear();
    m_PassList.clear();
    m_BuildDepth = 0;
    m_InFrame = false;
    m_FixedAccumulator = 0.0;
    Changed();
    SetClock(std::make_shared<ManualClock>());
}

// ---- process state ---------------------------------------------------------------------------

namespace {
std::vector<std::function<void()>>& ResetSteps() {
    // A function-local static is built on the first call, so static initialisers in other files
    // can register in whatever order they run.
    static std::vector<std::function<void()>> steps;
    return steps;
}
}  // namespace

bool RegisterProcessReset(std::function<void()> reset) {
    ResetSteps().push_back(std::move(reset));
    return true;
}

void ResetProcessState() {
    // Goes first, so that destructors of the world's objects run before the parts they may use are
    // reset.
    World::Instance().Reset();
    Time::Reset();
    Random::Reset();
    Application::Reset();
    Screen::Reset();
    Log::Reset();
    for (auto& step : ResetSteps()) step();
}

}  // namespace Engine
