/*
 * Wakes, steps and connects the game's modules from one live dispatcher. Awake settles which
 * dispatcher is live, registers controllers and groups, then passes a consent gate if the scene
 * has one; only after that does InitFromAwake collect the modules by interface and run their
 * wake-up step. The engine's start, update, pause and quit calls are fanned out over those arrays.
 * Events go through the live instance too, which hands them to its collected listeners at once or
 * after a wait. The live instance and the static-objects container are shared statics, cleared at
 * a process reset.
 */
#include "framework/EventController.h"

#include <memory>
#include <stdexcept>

#include "framework/Controllers.h"
#include "framework/ConsentGate.h"
#include "framework/LogFilter.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

namespace ZEQ {

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { EventController::ResetStatics(); });
}

void EventController::ResetStatics() {
    s_Instance.Reset();
    s_StaticObjects.Reset();
    s_IsCheckInstance = false;
}

// ---- wake-up ---------------------------------------------------------------------------------

bool EventController::CheckInstance() {
    // One scan serves all dispatchers waking together; the flag stays set until Start clears it,
    // so a dispatcher arriving with a later scene is scanned for again.
    if (s_IsCheckInstance) return true;
    s_IsCheckInstance = true;
    const auto dispatchers = Engine::FindObjectsOfType<EventController>();
    EventController* current = s_Instance.Get();
    EventController* first = nullptr;
    int others = 0;
    for (EventController* d : dispatchers) {
        if (d == current) continue;
        if (!first) first = d;
        ++others;
    }
    // The current dispatcher is not counted: one survivor plus one newcomer gives 1 and a
    // replacement, while two newcomers give 2 and throw.
    if (others > 1) throw std::runtime_error("More than 1 EventController on Scene");
    if (first) {
        // A dispatcher that arrives with a newly loaded scene replaces the surviving one.
        if (current) Engine::Destroy(current->gameObject());
        s_Instance = first;
    }
    return true;
}

void EventController::Awake() {
    CheckInstance();
    if (s_Instance.Get() != this) return;  // inert

    Engine::Log::Message("EventController Awake");
    if (m_IsDontDestroy) Engine::World::Instance().DontDestroyOnLoad(gameObject());

    // The first container found is kept across scene loads; on later wake-ups the copies that a
    // scene brings along are destroyed, so one set of static objects remains.
    if (!s_StaticObjects) {
        if (auto* container = Engine::FindObjectOfType<StaticObjectsContainer>()) {
            s_StaticObjects = container;
            Engine::World::Instance().DontDestroyOnLoad(container->gameObject());
        }
    } else {
        for (auto* container : Engine::FindObjectsOfType<StaticObjectsContainer>())
            if (container != s_StaticObjects.Get()) Engine::Destroy(container->gameObject());
    }

    // Must follow the container step, whose result it walks, and precede the gate, which looks up
    // the configuration source in Controllers.
    LocateController();
    if (auto* root = m_SceneRootObj.Get()) LocateGroup(*root);

    PassConsentGate();
}

void EventController::PassConsentGate() {
    auto* gate = Engine::FindObjectOfType<IConsentGate>();
    if (!gate) {
        InitFromAwake();
        return;
    }
    // Hold every controller until consent is settled: the engine stops our own steps too.
    gameObject()->SetActive(false);
    std::shared_ptr<ServicesConfig> config;
    if (auto* source = Controllers::Get<IServicesConfigSource>()) {
        config = source->GetServicesConfig();
    } else {
        Engine::Log::Error("EventController: no services hub is registered; the consent gate gets the default configuration");
        config = gate->DefaultServicesConfig();
    }
    // The gate may answer more than once or after this dispatcher is gone: act once, and only
    // while it lives.
    auto done = std::make_shared<bool>(false);
    Engine::Ref<EventController> self(this);
    gate->StartGetConsent(std::move(config), [self, done]() {
        // The flag sits behind a shared pointer, so copies of this callback still count as one
        // answer.
        if (*done) return;
        *done = true;
        EventController* dispatcher = self.Get();
        // Another dispatcher may have taken over while consent was pending; the old one must not
        // wake its modules then.
        if (!dispatcher || dispatcher->IsDestroyPending() || s_Instance.Get() != dispatcher) return;
        // Switching on wakes the subtree's objects; OnEnable, which the engine calls before it
        // reaches them, initialises first, so the controllers' wake-up step still comes before
        // anything below wakes by itself.
        dispatcher->m_IsConsentSettled = true;
        dispatcher->gameObject()->SetActive(true);
        // Does nothing if OnEnable has already initialised during the switch-on; otherwise the
        // modules are collected here.
        dispatcher->InitFromAwake();
    });
}

void EventController::OnEnable() {
    // The first enable comes before consent is settled and must not initialise; only the switch-on
    // from the gate's callback gets through.
    if (m_IsConsentSettled) InitFromAwake();
}

void EventController::InitFromAwake() {
    if (IsInitialised()) return;  // built exactly once per dispatcher
    // All arrays are filled before the wake-up step below, so an event raised from a
    // BehaviourAwake already finds the listeners instead of being dropped.
    m_Listeners = GetEventArray<IEventListener>();
    m_AwakeEvents = GetEventArray<IEventAwake>();
    m_StartEvents = GetEventArray<IEventStart>();
    m_UpdateEvents = GetEventArray<IEventUpdate>();
    m_FixedUpdateEvents = GetEventArray<IEventFixedUpdate>();
    m_PauseAppEvents = GetEventArray<IEventPauseApp>();
    m_QuitAppEvents = GetEventArray<IEventQuitApp>();

    LogFilter::Apply();
    Engine::Application::SetTargetFrameRate(60);

    FanOut(m_AwakeEvents, [](IEventAwake& m) { m.BehaviourAwake(); });
}

void EventController::LocateController() {
    Controllers::Add<EventController>(this);
    // Static controllers register before the dispatcher's own subtree. Controllers::Add
    // overwrites, so if both register the same type there, the subtree's entry stays.
    if (auto* container = s_StaticObjects.Get())
        if (auto* node = container->staticControllersParent.Get()) LocateController(*node);
    LocateController(*gameObject());
}

// Asks children and grandchildren only, not the node itself. With node > A > B > C, A and B are
// asked and C is not. An inactive A is skipped while B is still asked, because only each object's
// own switch counts; an A pending destruction takes B out too.
void EventController::LocateController(Engine::GameObject& node) {
    auto locate = [](Engine::GameObject& object) {
        if (!object.ActiveSelf()) return;
        if (auto* controller = object.GetComponent<IController>()) controller->LocateController();
    };
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Engine::GameObject& child = *node.Child(i);
        if (child.IsDestroyPending()) continue;
        locate(child);
        for (std::size_t j = 0; j < child.ChildCount(); ++j)
            if (!child.Child(j)->IsDestroyPending()) locate(*child.Child(j));
    }
}

void EventController::LocateGroup(Engine::GameObject& node) {
    // Unlike the controller walk, this reaches every depth and includes inactive objects.
    for (IGroup* group : node.GetComponentsInChildren<IGroup>(true)) group->LocateGroup();
}

// ---- steps -----------------------------------------------------------------------------------

void EventController::Start() {
    Engine::Log::Message("EventController Start");
    s_IsCheckInstance = false;
    FanOut(m_StartEvents, [](IEventStart& m) { m.BehaviourStart(); });
}

void EventController::Update() {
    // The array is null until InitFromAwake has run, so an inert dispatcher, which left Awake
    // early, steps nothing.
    if (!m_UpdateEvents) return;
    const float deltaTime = Engine::Time::DeltaTime();
    FanOut(m_UpdateEvents, [deltaTime](IEventUpdate& m) { m.BehaviourUpdate(deltaTime); });
}

void EventController::FixedUpdate() {
    if (!m_FixedUpdateEvents) return;
    const float deltaTime = Engine::Time::FixedDeltaTime();
    FanOut(m_FixedUpdateEvents, [deltaTime](IEventFixedUpdate& m) { m.BehaviourFixedUpdate(deltaTime); });
}

void EventController::OnApplicationPause(bool paused) {
    FanOut(m_PauseAppEvents, [paused](IEventPauseApp& m) { m.BehaviourPauseApp(paused); });
}

void EventController::OnApplicationQuit() {
    FanOut(m_QuitAppEvents, [](IEventQuitApp& m) { m.BehaviourQuitApp(); });
}

// ---- event bus -------------------------------------------------------------------------------

void EventController::RaiseEvent(const std::string& gameEvent, const EventParam& param) {
    if (auto* live = s_Instance.Get()) live->RaiseEventLocal(gameEvent, param);
}

void EventController::RaiseEventLocal(const std::string& gameEvent, const EventParam& param) {
    if (!m_Listeners) {
        Engine::Log::Warning("EventController: event \"" + gameEvent +
                             "\" raised before the listeners were collected; dropped");
        return;
    }
    // By index over the fixed array: a listener may raise further events while it handles this one.
    const auto& listeners = *m_Listeners;
    // Nested raises run to the end first: with listeners A and B, if A raises Y while handling X,
    // both get Y before B gets X.
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        // The reference reads null once a listener is destroyed; an inactive listener misses the
        // event, as nothing is queued for it.
        IEventListener* listener = listeners[i].Get();
        if (listener && listener->IsActive()) listener->OnEventRaise(gameEvent, param);
    }
}

void EventController::RaiseEventDelay(float timeDelay, const std::string& gameEvent, const EventParam& param) {
    EventController* live = s_Instance.Get();
    if (!live) return;
    if (!live->IsInitialised()) {
        Engine::Log::Warning("EventController: event \"" + gameEvent +
                             "\" raised with a delay before the listeners were collected; dropped");
        return;
    }
    live->StartRoutine(live->DelayEvent(timeDelay, gameEvent, param));
}

// Takes the name and parameter by value, because the routine is still waiting after the caller's
// references may have gone.
Engine::Routine EventController::DelayEvent(float timeDelay, std::string gameEvent, EventParam param) {
    if (!s_Instance) co_return;
    // Scaled time: the wait stands still at time scale 0. The routine is ours, so it ends with us.
    co_await Engine::WaitSeconds{timeDelay};
    // The live instance is looked up again, as it may have changed during the wait; with none left
    // the event is lost.
    if (auto* live = s_Instance.Get()) live->RaiseEventLocal(gameEvent, param);
}

}  // namespace ZEQ
