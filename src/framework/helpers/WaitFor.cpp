/*
 * Supplies the wait objects routines suspend on, reusing one per distinct duration.
 */
#include "framework/helpers/WaitFor.h"

#include <cmath>

#include "platform/scene/Time.h"

void WaitForFixedUpdate::await_suspend(Engine::Routine::Handle h) const {
    Engine::WaitSeconds{Engine::Time::FixedDeltaTime()}.await_suspend(h);
}

std::map<float, Engine::WaitSeconds> WaitFor::_timeInterval;
const Engine::NextFrame WaitFor::_endOfFrame{};
const WaitForFixedUpdate WaitFor::_fixedUpdate{};

const Engine::WaitSeconds& WaitFor::Seconds(float seconds) {
    // NaN would break the map's ordering and never end as a wait.
    if (std::isnan(seconds)) seconds = 0.0f;
    auto it = _timeInterval.find(seconds);
    // std::map never moves its elements, so references returned earlier survive this insertion.
    if (it == _timeInterval.end()) it = _timeInterval.emplace(seconds, Engine::WaitSeconds{seconds}).first;
    return it->second;
}

Engine::Routine WaitFor::Seconds(float seconds, std::function<void()> callback) {
    // Both parameters are taken by value, so the coroutine frame keeps the callback alive during
    // the wait.
    co_await Seconds(seconds);
    if (callback) callback();
}
