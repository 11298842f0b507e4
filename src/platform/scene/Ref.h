#pragma once
// Weak handles to scene objects. Every scene object carries a life token; a Ref keeps a weak
// link to it, so a reference to a destroyed object reads as empty instead of dangling.

#include <memory>
#include <type_traits>

namespace Engine {

struct LifeToken {};

class Object {
public:
    Object() = default;
    // A copy is a different object with its own life.
    Object(const Object&) : m_Life(std::make_shared<LifeToken>()) {}
    // Assignment copies nothing: each object keeps its own life, so self-assignment is harmless.
    Object& operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Object() = default;

    std::weak_ptr<LifeToken> Life() const { return m_Life; }

private:
    std::shared_ptr<LifeToken> m_Life = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) : m_Ptr(ptr) {  // NOLINT: implicit by design, like a pointer
        if (!ptr) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            m_Life = static_cast<const Object*>(ptr)->Life();
        } else if (auto* object = dynamic_cast<const Object*>(ptr)) {
            m_Life = object->Life();
        } else {
            m_Ptr = nullptr;  // not a scene object: nothing could tell us when it dies
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return m_Life.expired() ? nullptr : m_Ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        m_Ptr = nullptr;
        m_Life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* m_Ptr = nullptr;
    std::weak_ptr<LifeToken> m_Life;
};

}  // namespace Engine
