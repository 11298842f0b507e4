/*
 * Declares the scene tree's node and the typed component lookups over it. Each node owns its
 * children and components through unique_ptr, so raw pointers to them survive growth of the lists
 * but not destruction. Lookups pass over anything pending destruction, which can still sit in the
 * lists. Structural and activity changes go through GameObject.cpp, which keeps parent links,
 * cached activity and the world in step.
 */
#pragma once
// Scene objects: a name, ordered children, components, a transform, an own active flag and the
// effective activity (own flag and every parent's). Objects are owned by their parent (roots
// by the world); everything else holds plain pointers within a frame and Refs across frames.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Engine {

class GameObject;

namespace detail {
void ComponentAdded(GameObject& object, Component& component);
}

class GameObject final : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;
    // Copying is ruled out because children point back at this address and the transform is built
    // with a reference to this object.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    std::string Path() const;  // "Root/Child/Grandchild"

    // Tree
    GameObject* Parent() const { return m_Parent; }
    std::size_t ChildCount() const { return m_Children.size(); }
    // An index out of range throws std::out_of_range, as at() checks it.
    GameObject* Child(std::size_t index) const { return m_Children.at(index).get(); }
    // This is the live list: creating, moving or reparenting children while iterating over it can
    // invalidate the iterators.
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }
    GameObject* CreateChild(std::string name);
    GameObject* Find(std::string_view relativePath) const;  // "A/B", below this object
    void SetParent(GameObject* parent, bool keepWorldPose = true);  // nullptr: a scene root
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    GameObject* Root();
    bool IsAncestorOf(const GameObject* other) const;

    // Activity
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return m_DestroyPending; }  // itself or an ancestor

    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // ComponentAdded has run by the time the pointer is returned, so anything it needs from
        // the component must come through the constructor arguments, not from fields set
        // afterwards.
        AttachComponent(std::move(owned));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Returns the first match in the order of attachment. The cast also matches classes derived
    // from T, and a component switched off with SetEnabled is still found.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_Components)
            if (!c->m_DestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_Components)
            if (!c->m_DestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; switched-off objects are skipped
    // unless includeInactive is set.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Stopping at an inactive object loses no active descendant, since nothing below it can be
        // effectively active.
        if ((!includeInactive && !m_ActiveInHierarchy) || m_DestroyPending) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : m_Children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Appends to out without clearing it, which lets the recursion share one vector and keeps
    // parents ahead of their children.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        if (m_DestroyPending) return;
        for (auto& c : m_Components)
            if (!c->m_DestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : m_Children) child->CollectInChildren(out, includeInactive);
    }

private:
    friend class World;
    void RefreshActivity(bool parentActive, std::vector<GameObject*>& changed);

    std::string m_Name;
    // Not owning; null for a root.
    GameObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    Transform m_Transform{*this};
    bool m_ActiveSelf = true;
    // Cached result of the own flag and the parent's effective activity, refreshed by SetActive
    // and SetParent. Writing it directly would leave the descendants' values stale.
    bool m_ActiveInHierarchy = true;
    bool m_DestroyPending = false;
    bool m_Survivor = false;  // a root kept across scene loads
};

// Defined here because the body needs the complete GameObject, which Component.h only declares.
// Gives null for an unattached component.
template <class T>
T* Component::GetComponent() const {
    return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}

}  // namespace Engine
