/*
 * Implements the object tree: lookup by path, sibling order, reparenting and the spread of
 * activity. Ownership moves between a parent's child list and the world's root list, while
 * m_Parent is only a back pointer that has to be kept in step. Changes of activity are gathered
 * over the whole subtree first and handed to the world afterwards, so it acts on flags that are
 * already consistent.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/Log.h"
#include "platform/scene/World.h"

namespace Engine {

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, so a component's destructor never sees a half-destroyed subtree.
    m_Children.clear();
    // Left to the implicit order, m_Transform would be destroyed before the components; clearing
    // here keeps the transform and name alive for their destructors.
    m_Components.clear();
}

std::string GameObject::Path() const {
    return m_Parent ? m_Parent->Path() + "/" + m_Name : m_Name;
}

GameObject* GameObject::CreateChild(std::string name) {
    return World::Instance().CreateObject(std::move(name), this);
}

// Walks one name per step: "A/B" looks for A, then for B below it. The first live child with a
// matching name is taken without backtracking, so a second A that does hold B is not tried. An
// empty path returns this object.
GameObject* GameObject::Find(std::string_view relativePath) const {
    const GameObject* node = this;
    while (!relativePath.empty() && node) {
        const auto slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& child : node->m_Children)
            if (child->m_Name == part && !child->m_DestroyPending) {
                next = child.get();
                break;
            }
        node = next;
    }
    return const_cast<GameObject*>(node);
}

std::size_t GameObject::SiblingIndex() const {
    auto& list = World::Instance().OwnerList(const_cast<GameObject&>(*this));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = World::Instance().OwnerList(*this);
    const std::size_t from = SiblingIndex();
    // Too large an index means the last place. It is the final position, counted after removal:
    // moving A to 2 in [A, B, C] leaves [B, C], then [B, C, A].
    index = std::min(index, list.size() - 1);
    if (from == index) return;
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    World::Instance().Changed();
}

GameObject* GameObject::Root() {
    GameObject* node = this;
    while (node->m_Parent) node = node->m_Parent;
    return node;
}

bool GameObject::IsAncestorOf(const GameObject* other) const {
    for (const GameObject* p = other ? other->m_Parent : nullptr; p; p = p->m_Parent)
        if (p == this) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == m_Parent) return;
    // IsAncestorOf starts at the other object's parent and so is false for the object itself,
    // which is why that case is tested separately. A cycle would detach the subtree from its owner
    // and make walks up the parents endless.
    if (parent == this || IsAncestorOf(parent)) {
        Log::Error("SetParent: " + m_Name + " cannot become a child of its own subtree");
        return;
    }
    World& world = World::Instance();
    // Read before detaching, because the world matrix depends on the parent about to be replaced.
    const glm::mat4 oldWorld = m_Transform.LocalToWorld();
    std::unique_ptr<GameObject> owned = world.Detach(*this);
    m_Parent = parent;
    if (parent) {
        parent->m_Children.push_back(std::move(owned));
    } else {
        world.m_Scene.push_back(std::move(owned));
    }
    if (keepWorldPose) m_Transform.KeepWorldPose(oldWorld, parent ? &parent->m_Transform : nullptr);
    world.Changed();
    std::vector<GameObject*> changed;
    // A root is treated as having an active parent, so its own flag alone decides.
    RefreshActivity(parent ? parent->m_ActiveInHierarchy : true, changed);
    world.OnActivityChanged(changed);
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    std::vector<GameObject*> changed;
    RefreshActivity(m_Parent ? m_Parent->m_ActiveInHierarchy : true, changed);
    World::Instance().OnActivityChanged(changed);
}

// Appends each object whose effective activity flips, parents before children. A child switched
// off by its own flag stays inactive when its parent comes on, so its branch is neither listed nor
// visited.
void GameObject::RefreshActivity(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && m_ActiveSelf;
    if (now == m_ActiveInHierarchy) {
        // Nothing below can change either: their parents' effective activity is unchanged.
        return;
    }
    m_ActiveInHierarchy = now;
    changed.push_back(this);
    for (auto& child : m_Children) child->RefreshActivity(now, changed);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer must be set before ComponentAdded, which receives the component as part of
    // this object.
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    detail::ComponentAdded(*this, *raw);
    return raw;
}

}  // namespace Engine
