#pragma once
// Shared pieces of the framework's tests:
//   Recorder     a controller that takes every lifecycle interface and IController and writes
//                each call into a journal as "label.Step" ("A.Update", "A.Event:name"), with hooks
//                that act from inside a call
//   TestGate     a consent gate that keeps its callback, so a test fires it when it wants
//   TestHub      a services-hub stand-in that registers itself as the configuration source
//   FrameworkTest  builds dispatcher scenes and reads the journal

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ConsentGate.h"
#include "framework/Controllers.h"
#include "framework/EventController.h"
#include "framework/EventInterfaces.h"
#include "framework/StaticObjectsContainer.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace fwtest {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component,
                 public ZEQ::IController,
                 public ZEQ::IEventAwake,
                 public ZEQ::IEventStart,
                 public ZEQ::IEventUpdate,
                 public ZEQ::IEventFixedUpdate,
                 public ZEQ::IEventPauseApp,
                 public ZEQ::IEventQuitApp,
                 public ZEQ::IEventListener {
public:
    Recorder(Journal& journal, std::string label) : m_Journal(&journal), m_Label(std::move(label)) {}

    // Runs `hook` inside the named step ("Update", "Event", ...), after it is journalled.
    Recorder* On(const std::string& step, std::function<void()> hook) {
        m_Hooks[step] = std::move(hook);
        return this;
    }
    const std::string& Label() const { return m_Label; }

    // Controllers answer their object's own flag.
    bool IsActive() const override { return gameObject()->ActiveSelf(); }
    void LocateController() override { Note("Locate", "Locate"); }
    void BehaviourAwake() override { Note("Awake", "Awake"); }
    void BehaviourStart() override { Note("Start", "Start"); }
    void BehaviourUpdate(float deltaTime) override {
        lastDelta = deltaTime;
        Note("Update", "Update");
    }
    void BehaviourFixedUpdate(float deltaTime) override {
        lastFixedDelta = deltaTime;
        Note("FixedUpdate", "FixedUpdate");
    }
    void BehaviourPauseApp(bool isPause) override { Note(isPause ? "Pause" : "Resume", "Pause"); }
    void BehaviourQuitApp() override { Note("Quit", "Quit"); }
    void OnEventRaise(const std::string& gameEvent, ZEQ::EventParam param) override {
        lastEvent = gameEvent;
        lastParam = std::move(param);
        Note("Event:" + gameEvent, "Event");
    }

    float lastDelta = -1.0f;
    float lastFixedDelta = -1.0f;
    std::string lastEvent;
    ZEQ::EventParam lastParam;

private:
    void Note(const std::string& entry, const std::string& hookName) {
        m_Journal->push_back(m_Label + "." + entry);
        auto it = m_Hooks.find(hookName);
        if (it == m_Hooks.end() || !it->second) return;
        const auto hook = it->second;  // a hook may replace itself
        hook();
    }

    Journal* m_Journal;
    std::string m_Label;
    std::map<std::string, std::function<void()>> m_Hooks;
};

// Only an update member, to put a second interface component on one object.
class UpdateOnly : public Engine::Component, public ZEQ::IController, public ZEQ::IEventUpdate {
public:
    UpdateOnly(Journal& journal, std::string label) : m_Journal(&journal), m_Label(std::move(label)) {}
    bool IsActive() const override { return gameObject()->ActiveSelf(); }
    void LocateController() override { m_Journal->push_back(m_Label + ".Locate"); }
    void BehaviourUpdate(float) override { m_Journal->push_back(m_Label + ".Update"); }

private:
    Journal* m_Journal;
    std::string m_Label;
};

class Group : public Engine::Component, public ZEQ::IGroup {
public:
    Group(Journal& journal, std::string label) : m_Journal(&journal), m_Label(std::move(label)) {}
    void LocateGroup() override { m_Journal->push_back(m_Label + ".Group"); }

private:
    Journal* m_Journal;
    std::string m_Label;
};

// A configuration handed through the gate, told apart by its owner: the framework only passes
// the pointer along, so a token needs no complete ServicesConfig.
using ConfigPtr = std::shared_ptr<ZEQ::ServicesConfig>;
inline ConfigPtr ConfigToken() {
    return ConfigPtr(std::make_shared<int>(0), static_cast<ZEQ::ServicesConfig*>(nullptr));
}
inline bool SameConfig(const ConfigPtr& a, const ConfigPtr& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

class TestGate : public Engine::Component, public ZEQ::IConsentGate {
public:
    void StartGetConsent(ConfigPtr config, std::function<void()> onGetDone) override {
        ++requests;
        received = std::move(config);
        m_Callback = std::move(onGetDone);
        if (answerAtOnce) Fire();
    }
    ConfigPtr DefaultServicesConfig() const override { return defaultConfig; }

    void Fire() {
        const auto callback = m_Callback;  // the call may destroy or replace things
        if (callback) callback();
    }
    bool HasCallback() const { return static_cast<bool>(m_Callback); }

    bool answerAtOnce = false;
    int requests = 0;
    ConfigPtr received;
    ConfigPtr defaultConfig = ConfigToken();

private:
    std::function<void()> m_Callback;
};

class TestHub : public Engine::Component, public ZEQ::IController, public ZEQ::IServicesConfigSource {
public:
    void LocateController() override { Controllers::Add<ZEQ::IServicesConfigSource>(this); }
    ConfigPtr GetServicesConfig() const override { return config; }
    ConfigPtr config = ConfigToken();
};

class FrameworkTest : public testsupport::EngineTest {
protected:
    static Engine::World& world() { return Engine::World::Instance(); }

    static Engine::GameObject* Make(std::string name, Engine::GameObject* parent = nullptr) {
        return world().CreateObject(std::move(name), parent);
    }
    // A child object named `label` under `parent`, carrying a recorder of the same label.
    Recorder* Rec(Engine::GameObject* parent, const std::string& label) {
        return Make(label, parent)->AddComponent<Recorder>(m_Journal, label);
    }
    static ZEQ::EventController* Dispatcher(Engine::GameObject* object, bool dontDestroy = false) {
        auto* dispatcher = object->AddComponent<ZEQ::EventController>();
        dispatcher->m_IsDontDestroy = dontDestroy;
        return dispatcher;
    }
    // A root carrying a static container; returns the node its controllers hang below.
    static Engine::GameObject* StaticNode(const std::string& rootName = "Static") {
        Engine::GameObject* root = Make(rootName);
        Engine::GameObject* node = Make("Controllers", root);
        root->AddComponent<ZEQ::StaticObjectsContainer>()->staticControllersParent = node;
        return node;
    }

    // The labels that journalled `entry`, in order: Who("Update") -> {"A", "B"}.
    Journal Who(const std::string& entry) const {
        Journal out;
        const std::string suffix = "." + entry;
        for (const auto& line : m_Journal)
            if (line.size() > suffix.size() && line.ends_with(suffix))
                out.push_back(line.substr(0, line.size() - suffix.size()));
        return out;
    }
    // Everything journalled so far; the journal starts again empty.
    Journal Take() {
        Journal out;
        out.swap(m_Journal);
        return out;
    }
    std::size_t LoggedCount(Engine::LogSeverity severity, std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : m_Log->Lines())
            n += (line.severity == severity && line.text.find(text) != std::string::npos) ? 1 : 0;
        return n;
    }

    Journal m_Journal;
};

}  // namespace fwtest
