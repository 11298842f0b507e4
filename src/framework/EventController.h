#pragma once
// The lifecycle dispatcher and event bus. At wake-up the live dispatcher registers the
// controllers placed as children or grandchildren of its own node and of the static container's
// node, optionally waits for the consent gate, builds one array per lifecycle interface (once,
// never changed afterwards) and from then on fans every step out to the members that report
// themselves active. Controllers get their steps from here only, never from the engine.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventInterfaces.h"
#include "framework/EventParam.h"
#include "framework/StaticObjectsContainer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Routine.h"

namespace ZEQ {

class EventController : public Engine::Cloneable<EventController> {
public:
    // Scene values
    bool m_IsDontDestroy = false;
    Engine::Ref<Engine::GameObject> m_SceneRootObj;

    EventController() = default;
    // A copy takes the scene values only: the original's arrays list the original's members,
    // and a copy builds its own at its wake-up.
    EventController(const EventController& other)
        : Engine::Cloneable<EventController>(other),
          m_IsDontDestroy(other.m_IsDontDestroy),
          m_SceneRootObj(other.m_SceneRootObj) {}

    static EventController* Instance() { return s_Instance.Get(); }
    static StaticObjectsContainer* StaticObjects() { return s_StaticObjects.Get(); }

    // Event bus
    static void RaiseEvent(const std::string& gameEvent, const EventParam& param = {});
    static void RaiseEventDelay(float timeDelay, const std::string& gameEvent, const EventParam& param = {});
    void RaiseEventLocal(const std::string& gameEvent, const EventParam& param = {});

    // Registry
    void LocateController();
    static void LocateController(Engine::GameObject& node);
    static void LocateGroup(Engine::GameObject& node);
    void InitFromAwake();

    bool IsInitialised() const { return m_AwakeEvents.has_value(); }
    template <class T>
    std::vector<Engine::Ref<T>> GetEventArray() const;
    template <class T>
    static void GetListFromObject(Engine::GameObject& node, std::vector<Engine::Ref<T>>& list);

    // The arrays, for tools and tests; absent until the dispatcher is initialised.
    const std::optional<std::vector<Engine::Ref<IEventListener>>>& Listeners() const { return m_Listeners; }
    const std::optional<std::vector<Engine::Ref<IEventUpdate>>>& UpdateEvents() const { return m_UpdateEvents; }

    void OnCloned(const Engine::CloneMap& map) override { map.Remap(m_SceneRootObj); }

    static void ResetStatics();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool CheckInstance();
    void PassConsentGate();
    Engine::Routine DelayEvent(float timeDelay, std::string gameEvent, EventParam param);

    template <class T, class Call>
    static void FanOut(const std::optional<std::vector<Engine::Ref<T>>>& members, Call&& call) {
        if (!members) return;
        for (const auto& ref : *members) {
            T* member = ref.Get();
            if (member && member->IsActive()) call(*member);
        }
    }

    static inline Engine::Ref<EventController> s_Instance;
    static inline Engine::Ref<StaticObjectsContainer> s_StaticObjects;
    static inline bool s_IsCheckInstance = false;
    bool m_IsConsentSettled = false;  // the gate has called back

    std::optional<std::vector<Engine::Ref<IEventListener>>> m_Listeners;
    std::optional<std::vector<Engine::Ref<IEventAwake>>> m_AwakeEvents;
    std::optional<std::vector<Engine::Ref<IEventStart>>> m_StartEvents;
    std::optional<std::vector<Engine::Ref<IEventUpdate>>> m_UpdateEvents;
    std::optional<std::vector<Engine::Ref<IEventFixedUpdate>>> m_FixedUpdateEvents;
    std::optional<std::vector<Engine::Ref<IEventPauseApp>>> m_PauseAppEvents;
    std::optional<std::vector<Engine::Ref<IEventQuitApp>>> m_QuitAppEvents;
};

template <class T>
void EventController::GetListFromObject(Engine::GameObject& node, std::vector<Engine::Ref<T>>& list) {
    auto take = [&list](Engine::GameObject& object) {
        // Only the first T of an object counts.
        if (T* member = object.GetComponent<T>(); member && member->IsActive()) list.emplace_back(member);
    };
    for (auto& child : node.Children()) {
        if (child->IsDestroyPending()) continue;
        take(*child);
        for (auto& grandchild : child->Children())
            if (!grandchild->IsDestroyPending()) take(*grandchild);
    }
}

template <class T>
std::vector<Engine::Ref<T>> EventController::GetEventArray() const {
    std::vector<Engine::Ref<T>> list;
    if (auto* container = s_StaticObjects.Get())
        if (auto* node = container->staticControllersParent.Get()) GetListFromObject(*node, list);
    GetListFromObject(*gameObject(), list);
    // When one node lies within the other's first two levels, a controller is found twice; it
    // keeps its first place, so no step reaches it twice.
    std::vector<Engine::Ref<T>> members;
    members.reserve(list.size());
    for (auto& ref : list)
        if (std::find(members.begin(), members.end(), ref) == members.end()) members.push_back(std::move(ref));
    return members;
}

}  // namespace ZEQ
