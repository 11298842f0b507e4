#pragma once
// Components live on scene objects and receive the engine's lifecycle calls:
//   Awake       once, when the object is first effectively active (all wake-ups of a scene load
//               run before any start)
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before the component's first per-frame step; waits while it is off
//   Update / FixedUpdate / OnGUI   per frame, per fixed step, in the GUI pass
//   OnDisable / OnDestroy          when switched off / when destroyed (end of frame)
//   OnApplicationPause / OnApplicationQuit
// An exception escaping any of these is caught by the engine and logged; the frame goes on.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;

using RoutineId = std::uint64_t;

// Maps the objects of a template to their copies, so a copied component can point its
// references at the copy instead of the template.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { m_Map[original] = copy; }
    template <class T>
    T* Find(const T* original) const {
        auto it = m_Map.find(static_cast<const Object*>(original));
        return it == m_Map.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* copy = Find(ref.Get())) ref = copy;
    }
    template <class T>
    void Remap(T*& ptr) const {
        if (T* copy = Find(ptr)) ptr = copy;
    }

private:
    std::unordered_map<const Object*, Object*> m_Map;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), m_Enabled(other.m_Enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return m_GameObject; }
    Transform& transform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyPending() const;

    template <class T>
    T* GetComponent() const;

    // Routines belong to this component and stop with its object.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // Templates: a component that can be copied returns its copy (see Cloneable); the copy's
    // references into the template are fixed up in OnCloned.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual void OnCloned(const CloneMap&) {}

    virtual std::string TypeName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_StartQueued = false;
    bool m_DestroyPending = false;
};

// Gives a component the copy that templates need: class Ball : public Cloneable<Ball> {...};
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace Engine
