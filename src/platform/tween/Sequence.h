#pragma once
// A timeline of animations. Append puts an element at the end of the sequence; Insert at a given
// time (later than the end, it extends the sequence). The sequence's Duration() is the end of its
// last element. Elements take their start values when the sequence reaches them, so a move
// appended after another starts from where the first one left the object.
//
// Elements are stepped in order of their start time (insertion order among equals), so of two
// elements animating the same value the later one wins. Their on-complete actions run as the
// sequence passes their end; their on-kill actions run when the sequence dies, before its own.
// A sequence is bound to every object its elements are bound to: when one of them is destroyed
// the whole sequence dies, since its actions are likely to touch that object.
//
// Elements follow the sequence's clock: its pause and its choice of scaled or unscaled time.
// They are added before the sequence starts; an element must be fresh (not started, not killed,
// in no other sequence) and finite. Anything else is refused with an error in the log.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Animation.h"

namespace Tween {

class Sequence final : public Chain<Sequence> {
public:
    Handle Append(std::shared_ptr<Animation> element);
    Handle Insert(float atTime, std::shared_ptr<Animation> element);
    Handle AppendInterval(float seconds);
    Handle AppendCallback(std::function<void()> action);
    Handle InsertCallback(float atTime, std::function<void()> action);

    std::size_t ElementCount() const { return m_Entries.size(); }
    bool IsBoundTo(const Engine::Object* object) const override;

protected:
    bool Bound() const override;
    void CollectForKill(std::vector<Animation*>& out) override;

private:
    friend std::shared_ptr<Sequence> NewSequence();
    Sequence() = default;

    struct Entry {
        double start;
        std::shared_ptr<Animation> animation;
    };

    void Render(double from, double to) override;
    void InsertAt(double atTime, std::shared_ptr<Animation> element);
    bool Editable(const char* what) const;
    bool Accepts(const Animation* element) const;

    std::vector<Entry> m_Entries;  // by start time
};

// A new, empty sequence, playing from the next frame.
std::shared_ptr<Sequence> NewSequence();

}  // namespace Tween
