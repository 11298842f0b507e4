/*
 * Gives each of seven lifecycle events a small controller that only adds one to a counter when its
 * callback arrives. The shared base holds the counter and the located flag, and each final class
 * joins that base to one event interface and sends its callback to Count. The headless summary
 * reads both, so a probe left at zero steps, or not located, shows where a dispatch did not
 * arrive.
 */
#pragma once
// Diagnostic controllers for the headless job: each takes one lifecycle interface and counts
// the steps the dispatcher gives it, so a run shows that every fan-out reaches its members.

#include <cstdint>
#include <string>

#include "framework/BaseBehaviour.h"
#include "framework/Controllers.h"
#include "framework/EventInterfaces.h"

namespace app {

class LifecycleProbe : public BaseBehaviour, public ZEQ::IController {
public:
    // The name is written by hand in each class and goes into the summary, so it must be kept the
    // same as the interface the class derives from.
    virtual std::string Interface() const = 0;
    std::int64_t Steps() const { return m_Steps; }
    bool Located() const { return m_Located; }

    // The one place that decides activity: each final class overrides its own interface's IsActive
    // and forwards here.
    bool IsActive() const { return gameObject()->ActiveSelf(); }
    // The flag is only ever set, so a second call changes nothing.
    void LocateController() override { m_Located = true; }

protected:
    void Count() { ++m_Steps; }

private:
    std::int64_t m_Steps = 0;
    bool m_Located = false;
};

class AwakeProbe final : public LifecycleProbe, public ZEQ::IEventAwake {
public:
    std::string Interface() const override { return "IEventAwake"; }
    // The class name in the call is needed: a plain IsActive() would call this same override
    // without end. The other probes do the same.
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    void BehaviourAwake() override { Count(); }
};

class StartProbe final : public LifecycleProbe, public ZEQ::IEventStart {
public:
    std::string Interface() const override { return "IEventStart"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    void BehaviourStart() override { Count(); }
};

class UpdateProbe final : public LifecycleProbe, public ZEQ::IEventUpdate {
public:
    std::string Interface() const override { return "IEventUpdate"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    // The time passed in is ignored; the count is the number of calls, not seconds.
    void BehaviourUpdate(float) override { Count(); }
};

class FixedUpdateProbe final : public LifecycleProbe, public ZEQ::IEventFixedUpdate {
public:
    std::string Interface() const override { return "IEventFixedUpdate"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    void BehaviourFixedUpdate(float) override { Count(); }
};

class PauseProbe final : public LifecycleProbe, public ZEQ::IEventPauseApp {
public:
    std::string Interface() const override { return "IEventPauseApp"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    // The flag is ignored, so a call with true and a call with false each add one.
    void BehaviourPauseApp(bool) override { Count(); }
};

class QuitProbe final : public LifecycleProbe, public ZEQ::IEventQuitApp {
public:
    std::string Interface() const override { return "IEventQuitApp"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    // Counts only once the quit is dispatched, so the total must be read after the driver's Quit.
    void BehaviourQuitApp() override { Count(); }
};

class ListenerProbe final : public LifecycleProbe, public ZEQ::IEventListener {
public:
    std::string Interface() const override { return "IEventListener"; }
    bool IsActive() const override { return LifecycleProbe::IsActive(); }
    // Counts an event whatever its name or parameter.
    void OnEventRaise(const std::string&, ZEQ::EventParam) override { Count(); }
};

}  // namespace app
