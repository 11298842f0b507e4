#pragma once
// Position, rotation (Euler degrees, applied Z, then X, then Y) and scale of a scene object,
// local to its parent. World values are derived through the parent chain.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_Owner(&owner) {}

    GameObject& gameObject() const { return *m_Owner; }
    Transform* Parent() const;

    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& p) { m_LocalPosition = p; }
    const glm::vec3& LocalEulerAngles() const { return m_LocalEuler; }
    void SetLocalEulerAngles(const glm::vec3& degrees) { m_LocalEuler = degrees; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& s) { m_LocalScale = s; }

    glm::vec3 Position() const;  // world
    void SetPosition(const glm::vec3& world);
    glm::quat LocalRotation() const;
    glm::quat Rotation() const;  // world
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    static glm::quat EulerToQuat(const glm::vec3& degrees);

private:
    friend class GameObject;
    // Keeps the world pose when the object moves to another parent.
    void KeepWorldPose(const glm::mat4& oldWorld, Transform* newParent);

    GameObject* m_Owner;
    glm::vec3 m_LocalPosition{0.0f};
    glm::vec3 m_LocalEuler{0.0f};
    glm::vec3 m_LocalScale{1.0f};
};

}  // namespace Engine
