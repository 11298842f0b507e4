#pragma once
// Shared pieces of the scene engine's tests: a Recorder component that writes every lifecycle
// call it receives into a journal as "label.Call" (the label defaults to its object's name),
// with hooks that act from inside a call, and a fixture that builds objects and reads the journal.

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "support/Cases.h"
#include "support/TestSupport.h"

namespace scenetest {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Cloneable<Recorder> {
public:
    explicit Recorder(Journal& journal, std::string label = {})
        : m_Journal(&journal), m_Label(std::move(label)) {}

    // Runs `hook` inside the named call ("Update", "OnDestroy", ...), after it is journalled.
    Recorder* On(const std::string& call, std::function<void()> hook) {
        m_Hooks[call] = std::move(hook);
        return this;
    }
    std::string Label() const { return m_Label.empty() ? gameObject()->Name() : m_Label; }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const std::string& call) {
        m_Journal->push_back(Label() + "." + call);
        auto it = m_Hooks.find(call);
        if (it == m_Hooks.end() || !it->second) return;
        const auto hook = it->second;  // a hook may replace itself
        hook();
    }

    Journal* m_Journal;
    std::string m_Label;
    std::map<std::string, std::function<void()>> m_Hooks;
};

// Throws from the one lifecycle call it is told to.
class Thrower : public Engine::Component {
public:
    Thrower(std::string call, bool standard) : m_Call(std::move(call)), m_Standard(standard) {}

protected:
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void OnGUI() override { Maybe("OnGUI"); }

private:
    void Maybe(const std::string& call) {
        if (call != m_Call) return;
        if (m_Standard) throw std::runtime_error("thrown from " + call);
        throw 42;
    }
    std::string m_Call;
    bool m_Standard;
};

// Cases print by their `name`: brought into the unnamed namespace the suites declare their cases
// in, where GoogleTest's argument-dependent lookup finds it.
namespace {
using testsupport::PrintTo;
}  // namespace

using testsupport::CaseName;

class SceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // No fixed steps unless a test asks for them, so journals hold only what is tested.
        Engine::Time::SetFixedDeltaTime(1000.0f);
    }

    static Engine::World& world() { return Engine::World::Instance(); }

    Engine::GameObject* Make(std::string name, Engine::GameObject* parent = nullptr) {
        return world().CreateObject(std::move(name), parent);
    }
    Recorder* Rec(Engine::GameObject* object, std::string label = {}) {
        return object->AddComponent<Recorder>(m_Journal, std::move(label));
    }
    // The journal entries of one call, in order: Calls("Update") -> {"A.Update", "B.Update"}.
    Journal Calls(const std::string& call) const {
        Journal out;
        const std::string suffix = "." + call;
        for (const auto& entry : m_Journal)
            if (entry.size() > suffix.size() && entry.ends_with(suffix)) out.push_back(entry);
        return out;
    }
    // Everything journalled so far; the journal starts again empty.
    Journal Take() {
        Journal out;
        out.swap(m_Journal);
        return out;
    }
    std::size_t LoggedCount(Engine::LogSeverity severity) const {
        std::size_t n = 0;
        for (const auto& line : m_Log->Lines()) n += line.severity == severity ? 1 : 0;
        return n;
    }

    Journal m_Journal;
};

}  // namespace scenetest
