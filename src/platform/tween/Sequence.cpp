#include "platform/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "platform/scene/Log.h"
#include "platform/tween/Manager.h"

namespace Tween {

namespace {

// A zero-length element whose completion is the action: it runs each time the sequence passes it.
class CallbackStep final : public Chain<CallbackStep> {
public:
    explicit CallbackStep(std::function<void()> action) { OnCompleteImpl(std::move(action)); }

private:
    void Render(double, double) override {}
};

}  // namespace

std::shared_ptr<Sequence> NewSequence() {
    std::shared_ptr<Sequence> sequence(new Sequence());
    Manager::Instance().Add(sequence);
    return sequence;
}

bool Sequence::Editable(const char* what) const {
    if (IsActive() && !IsStarted()) return true;
    Engine::Log::Error(std::string("Tween: ") + what + " on a sequence that started or was killed is refused");
    return false;
}

bool Sequence::Accepts(const Animation* element) const {
    const char* why = nullptr;
    if (!element) {
        why = "no element";
    } else if (element->m_Parent) {
        why = "the element is already in a sequence";
    } else if (!element->m_Active || element->m_Started) {
        why = "the element already started or was killed";
    } else if (element->m_Loops < 0) {
        why = "an endless element would never let the sequence end";
    } else {
        for (const Animation* a = this; a; a = a->m_Parent)
            if (a == element) why = "a sequence cannot contain itself";
    }
    if (why) Engine::Log::Error(std::string("Tween: sequence element refused: ") + why);
    return why == nullptr;
}

Sequence::Handle Sequence::Append(std::shared_ptr<Animation> element) {
    InsertAt(m_Duration, std::move(element));
    return Me();
}

Sequence::Handle Sequence::Insert(float atTime, std::shared_ptr<Animation> element) {
    InsertAt(static_cast<double>(atTime), std::move(element));
    return Me();
}

void Sequence::InsertAt(double atTime, std::shared_ptr<Animation> element) {
    if (!Editable("Insert") || !Accepts(element.get())) return;
    const double start = std::max(0.0, atTime);
    element->m_Parent = this;
    m_Duration = std::max(m_Duration, start + element->TotalTime());
    const auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), start,
                                     [](double s, const Entry& e) { return s < e.start; });
    m_Entries.insert(at, Entry{start, std::move(element)});
}

Sequence::Handle Sequence::AppendInterval(float seconds) {
    if (Editable("AppendInterval")) m_Duration += std::max(0.0, static_cast<double>(seconds));
    return Me();
}

Sequence::Handle Sequence::AppendCallback(std::function<void()> action) {
    InsertAt(m_Duration, std::make_shared<CallbackStep>(std::move(action)));
    return Me();
}

Sequence::Handle Sequence::InsertCallback(float atTime, std::function<void()> action) {
    InsertAt(static_cast<double>(atTime), std::make_shared<CallbackStep>(std::move(action)));
    return Me();
}

bool Sequence::IsBoundTo(const Engine::Object* object) const {
    if (Animation::IsBoundTo(object)) return true;
    for (const Entry& e : m_Entries)
        if (e.animation->IsBoundTo(object)) return true;
    return false;
}

bool Sequence::Bound() const {
    if (!Animation::Bound()) return false;
    for (const Entry& e : m_Entries)
        if (!e.animation->Bound()) return false;
    return true;
}

void Sequence::CollectForKill(std::vector<Animation*>& out) {
    for (const Entry& e : m_Entries) e.animation->CollectForKill(out);
    Animation::CollectForKill(out);
}

void Sequence::Render(double from, double to) {
    // Entries cannot change once the sequence started, so indices stay valid through actions.
    if (to >= from) {
        for (std::size_t i = 0; i < m_Entries.size(); ++i) {
            const Entry& e = m_Entries[i];
            if (e.start > to + TIME_EPSILON) break;
            e.animation->Goto(to - e.start);
            if (!IsActive()) return;
        }
    } else {
        // Backwards (a yo-yo loop or a restart rewinding): latest first, so the earliest element
        // has the last word on the start values.
        for (std::size_t i = m_Entries.size(); i-- > 0;) {
            const Entry& e = m_Entries[i];
            if (e.start > from + TIME_EPSILON) continue;  // never reached: nothing to undo
            // Rewound to its start or before it: not reached any more, so it plays (and a
            // callback fires) again when the sequence passes it next.
            const double local = to - e.start;
            e.animation->Goto(local > TIME_EPSILON ? local : -1.0);
            if (!IsActive()) return;
        }
    }
}

}  // namespace Tween
