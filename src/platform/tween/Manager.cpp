/*
 * Holds a shared reference to each added animation and advances the live ones once per frame. The
 * runner component feeds the frame's two time deltas to Step, which skips dead entries and those
 * owned by a sequence, then erases both kinds after the walk. The kill calls leave the list's
 * entries in place, so erasing is left to Step and Reset.
 */
#include "platform/tween/Manager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"
#include "platform/tween/Animation.h"

namespace Tween {

namespace {
// Initialising this constant registers the reset during static initialisation, so game code has
// nothing to call.
const bool s_Registered = Engine::RegisterProcessReset([] { Manager::Instance().Reset(); });
}  // namespace

Manager& Manager::Instance() {
    static Manager manager;
    return manager;
}

void Manager::EnsureRunner() {
    const Engine::GameObject* current = m_Runner.Get();
    // A runner waiting for destruction counts as gone, or the new animation would soon have
    // nothing to step it.
    if (current && !current->IsDestroyPending()) return;
    Engine::World& world = Engine::World::Instance();
    Engine::GameObject* object = world.CreateObject(RUNNER_NAME);
    object->AddComponent<Runner>();
    world.DontDestroyOnLoad(object);
    m_Runner = object;
}

void Manager::Add(std::shared_ptr<Animation> animation) {
    (void)s_Registered;
    // The managed flag keeps an animation from being listed, and so advanced, twice.
    if (!animation || animation->m_Managed) return;
    animation->m_Managed = true;
    EnsureRunner();
    m_Animations.push_back(std::move(animation));
}

void Manager::Step(float scaledDelta, float unscaledDelta) {
    // Nothing leaves the list while it is walked, so plain pointers stay valid even when an
    // action adds animations (those wait for the next frame: the walk stops at today's count).
    m_Stepping = true;
    const std::size_t count = m_Animations.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animation* a = m_Animations[i].get();
        // An element of a sequence is moved by its parent's Render; advancing it here too would
        // run it on two clocks.
        if (!a->m_Active || a->m_Parent) continue;
        try {
            a->Advance(a->m_Unscaled ? unscaledDelta : scaledDelta);
        } catch (const std::exception& e) {
            // A getter or setter threw: that animation is done for, the others go on.
            Engine::Log::Exception(std::string("Tween step: ") + e.what());
            a->KillNow(false);
        } catch (...) {
            Engine::Log::Exception("Tween step: unknown exception");
            a->KillNow(false);
        }
    }
    m_Stepping = false;
    // Dropping an element here does not free it, since the sequence's entry shares ownership.
    std::erase_if(m_Animations, [](const std::shared_ptr<Animation>& a) { return !a->m_Active || a->m_Parent; });
}

void Manager::KillAll(bool complete) {
    const std::size_t count = m_Animations.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Animation> a = m_Animations[i];  // actions may grow the list
        if (a->m_Active && !a->m_Parent) a->Kill(complete);
    }
}

std::size_t Manager::KillTarget(const Engine::Object* target, bool complete) {
    if (!target) return 0;
    std::size_t killed = 0;
    const std::size_t count = m_Animations.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Animation> a = m_Animations[i];
        if (!a->m_Active || a->m_Parent || !a->IsBoundTo(target)) continue;
        a->Kill(complete);
        // A sequence counts once, however many of its elements are bound to the target.
        ++killed;
    }
    return killed;
}

std::size_t Manager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(m_Animations.begin(), m_Animations.end(), [](const auto& a) {
        return a->m_Active && !a->m_Parent;
    }));
}

void Manager::Reset() {
    for (const auto& a : m_Animations) a->KillNow(false);
    // Clearing during a step could destroy the animation whose Advance is still on the call stack.
    if (!m_Stepping) m_Animations.clear();  // otherwise the step's own clean-up takes them
    m_Runner.Reset();
}

void Runner::Update() { Manager::Instance().Step(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime()); }

}  // namespace Tween
