/*
 * Carries a component's state changes and routine calls to the World singleton, which runs the
 * lifecycle and owns the routine bookkeeping. Activity is worked out from the component's own
 * flags and its object's.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return m_GameObject->transform(); }

bool Component::IsActiveAndEnabled() const {
    // m_GameObject is null until the component is attached, and an unattached component counts as
    // inactive.
    return m_Enabled && m_GameObject && m_GameObject->ActiveInHierarchy() && !m_DestroyPending;
}

bool Component::IsDestroyPending() const {
    return m_DestroyPending || (m_GameObject && m_GameObject->IsDestroyPending());
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    World& world = World::Instance();
    // The new flag is already stored, so on an inactive object or during building only the
    // callbacks are skipped here.
    if (!m_GameObject || !m_GameObject->ActiveInHierarchy() || world.Building()) return;
    if (enabled) {
        world.WakeComponent(*this);
    } else {
        world.DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return World::Instance().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { World::Instance().StopRoutine(id); }

void Component::StopAllRoutines() { World::Instance().StopRoutines(this); }

bool Component::IsRoutineRunning(RoutineId id) const { return World::Instance().IsRoutineRunning(id); }

std::string Component::TypeName() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // If demangling fails, the raw name is used; free accepts the null pointer left in that case.
    std::string name = (status == 0 && demangled) ? demangled : raw;
    std::free(demangled);
    return name;
}

}  // namespace Engine
