#include "platform/tween/Animation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/tween/Sequence.h"

namespace Tween {

// ---- Binding ---------------------------------------------------------------------------------

Binding::Binding(Engine::Object* object) : m_Ref(object), m_Set(object != nullptr) {
    m_GameObject = dynamic_cast<const Engine::GameObject*>(object);
    if (!m_GameObject) m_Component = dynamic_cast<const Engine::Component*>(object);
}

bool Binding::Alive() const {
    if (!m_Set) return true;
    if (!m_Ref) return false;
    // Destruction is deferred to the end of the frame; the game already treats such an object
    // as gone, and so do we.
    if (m_GameObject) return !m_GameObject->IsDestroyPending();
    if (m_Component) return !m_Component->IsDestroyPending();
    return true;
}

bool Binding::Is(const Engine::Object* object) const {
    return m_Set && object != nullptr && m_Ref.Get() == object;
}

// ---- State -----------------------------------------------------------------------------------

Animation::~Animation() = default;

bool Animation::IsPlaying() const { return m_Active && !Root()->m_Paused; }

float Animation::Elapsed() const { return static_cast<float>(std::max(m_Time - m_Delay, 0.0)); }

float Animation::Duration() const { return static_cast<float>(m_Duration); }

float Animation::TotalDuration() const { return static_cast<float>(TotalTime()); }

double Animation::TotalTime() const {
    if (m_Loops < 0) return std::numeric_limits<double>::infinity();
    return m_Delay + m_Duration * m_Loops;
}

bool Animation::IsBoundTo(const Engine::Object* object) const { return m_Target.Is(object); }

Animation* Animation::Root() {
    Animation* a = this;
    while (a->m_Parent) a = a->m_Parent;
    return a;
}

const Animation* Animation::Root() const {
    const Animation* a = this;
    while (a->m_Parent) a = a->m_Parent;
    return a;
}

// ---- Settings --------------------------------------------------------------------------------

bool Animation::TimingLocked(const char* what) const {
    if (!m_Started && !m_Parent) return false;
    Engine::Log::Warning(std::string("Tween: ") + what + " after the animation started or joined a sequence is ignored");
    return true;
}

void Animation::SetDelayImpl(float seconds) {
    if (TimingLocked("SetDelay")) return;
    m_Delay = std::max(0.0, static_cast<double>(seconds));
}

void Animation::SetLoopsImpl(int loops, LoopType type) {
    if (TimingLocked("SetLoops")) return;
    m_Loops = loops < 0 ? -1 : std::max(loops, 1);
    m_LoopType = type;
}

// ---- Controls --------------------------------------------------------------------------------

bool Animation::RefuseNested(const char* control) const {
    if (!m_Parent) return false;
    Engine::Log::Warning(std::string("Tween: ") + control +
                         " on an element of a sequence does nothing; control the sequence instead");
    return true;
}

void Animation::Kill(bool complete) {
    if (!m_Active || RefuseNested("Kill")) return;
    const auto keep = shared_from_this();  // an action may drop the last outside handle
    if (!Bound()) {
        KillNow(false);
        return;
    }
    if (complete && !m_Completed) Finish();
    KillNow(true);  // nothing left to do if the completion already killed it
}

void Animation::Complete() { Kill(true); }

void Animation::Pause() {
    if (!RefuseNested("Pause")) m_Paused = true;
}

void Animation::Play() {
    if (!RefuseNested("Play")) m_Paused = false;
}

// ---- Stepping --------------------------------------------------------------------------------

void Animation::Advance(double delta) {
    if (!m_Active) return;
    if (!Bound()) {  // paused or not: a dead object's tween must not linger
        KillNow(false);
        return;
    }
    if (!m_Paused) Goto(m_Time + delta);
}

long long Animation::LoopOf(double played) const {
    // A loop owns its end instant: exactly at a boundary we are at the end of the earlier loop,
    // so its end values are shown before the next loop begins.
    if (m_Loops == 1 || played <= 0.0 || m_Duration <= 0.0) return 0;
    // A large time scale can carry the time past any loop count a long long holds.
    const double loops = std::ceil(played / m_Duration) - 1.0;
    long long loop = loops < MAX_LOOP ? static_cast<long long>(loops) : static_cast<long long>(MAX_LOOP);
    if (m_Loops > 0) loop = std::min<long long>(loop, m_Loops - 1);
    return std::max<long long>(loop, 0);
}

double Animation::ContentAt(long long loop, double played) const {
    const double local = std::clamp(played - static_cast<double>(loop) * m_Duration, 0.0, m_Duration);
    return (m_LoopType == LoopType::Yoyo && (loop & 1)) ? m_Duration - local : local;
}

void Animation::Goto(double time) {
    if (!m_Active) return;
    if (!Bound()) {
        Die();
        return;
    }
    const double total = TotalTime();
    // A sequence rewinding past this element's start: its content goes back to the start and
    // it counts as not reached, so it completes again (a zero-length element fires again).
    const bool before = time < -TIME_EPSILON;
    time = std::max(time, 0.0);
    if (!before && time >= total - TIME_EPSILON) time = total;
    if (m_Started && time == m_Time) {
        if (before) m_Completed = false;
        if (before || m_Completed || time < total) return;
    }

    double played = time - m_Delay;
    if (played < -TIME_EPSILON && !m_Started) {
        m_Time = time;  // still in its delay
        return;
    }
    played = std::max(played, 0.0);
    const double previous = std::max(m_Time - m_Delay, 0.0);
    m_Time = time;

    bool first = false;
    if (!m_Started) {
        m_Started = true;
        first = true;
        Startup();
        if (!m_Active) return;
    }

    const long long from = LoopOf(previous);
    const long long to = LoopOf(played);
    const double start = ContentAt(from, previous);
    const double target = ContentAt(to, played);
    if (from == to) {
        Move(start, target, first);
    } else {
        // Finish the loop we are in, cross to the loop we land in (a restart jumps back, yo-yo
        // turns round), then play into it. Loops in between leave nothing behind.
        const bool forward = to > from;
        const double leave = forward ? ContentAt(from, (from + 1) * m_Duration) : ContentAt(from, from * m_Duration);
        const double enter = forward ? ContentAt(to, to * m_Duration) : ContentAt(to, (to + 1) * m_Duration);
        Move(start, leave, first);
        if (!m_Active) return;
        Move(leave, enter, false);
        if (!m_Active) return;
        Move(enter, target, false);
    }
    if (!m_Active) return;

    if (m_Loops == 1) {
        m_CompletedLoops = time == total ? 1 : 0;
    } else if (m_Duration > 0.0) {
        const double done = std::floor(played / m_Duration + TIME_EPSILON);
        const double cap = m_Loops > 0 ? m_Loops : std::numeric_limits<int>::max();
        m_CompletedLoops = static_cast<int>(std::min(done, cap));
    }
    if (before || time < total) {
        m_Completed = false;
    } else if (!m_Completed) {
        ReachEnd();
    }
}

void Animation::Move(double from, double to, bool force) {
    if (force || from != to) Render(from, to);
}

void Animation::Finish() {
    if (m_Loops >= 0) {
        Goto(TotalTime());
        return;
    }
    // Endless: the end of the loop that ends on the end values.
    long long loop = LoopOf(std::max(m_Time - m_Delay, 0.0));
    if (m_LoopType == LoopType::Yoyo && (loop & 1)) ++loop;
    Goto(m_Delay + static_cast<double>(loop + 1) * m_Duration);
    if (m_Active && !m_Completed) ReachEnd();
}

void Animation::ReachEnd() {
    m_Completed = true;
    if (m_Loops > 0) m_CompletedLoops = m_Loops;
    const auto keep = shared_from_this();
    Run(m_OnComplete, "on-complete");
    if (!m_Parent && m_Active) KillNow(true);
}

void Animation::CollectForKill(std::vector<Animation*>& out) {
    if (m_Active) out.push_back(this);
}

void Animation::KillNow(bool runActions) {
    if (!m_Active) return;
    const auto keep = shared_from_this();  // and with it every element
    std::vector<Animation*> dying;
    CollectForKill(dying);
    for (Animation* a : dying) a->m_Active = false;
    if (!runActions) return;
    for (Animation* a : dying) Run(a->m_OnKill, "on-kill");
}

void Animation::Run(const std::function<void()>& action, const char* what) {
    if (!action) return;
    const std::function<void()> call = action;  // the action may replace itself
    try {
        call();
    } catch (const std::exception& e) {
        Engine::Log::Exception(std::string("Tween ") + what + ": " + e.what());
    } catch (...) {
        Engine::Log::Exception(std::string("Tween ") + what + ": unknown exception");
    }
}

}  // namespace Tween
