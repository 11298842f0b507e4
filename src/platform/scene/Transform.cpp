/*
 * Turns local position, Euler angles and scale into matrices and world values by walking up the
 * parents. Nothing is cached: a world query multiplies the chain again, so a change to an ancestor
 * shows at once and the cost grows with depth. KeepWorldPose goes the other way, splitting a
 * matrix back into local values.
 */
#include "platform/scene/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/GameObject.h"

namespace Engine {

Transform* Transform::Parent() const {
    GameObject* parent = m_Owner->Parent();
    return parent ? &parent->transform() : nullptr;
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first; the angle formulas in KeepWorldPose depend on this order.
    return qy * qx * qz;
}

glm::quat Transform::LocalRotation() const { return EulerToQuat(m_LocalEuler); }

glm::quat Transform::Rotation() const {
    glm::quat q = LocalRotation();
    for (Transform* p = Parent(); p; p = p->Parent()) q = p->LocalRotation() * q;
    return q;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_LocalPosition);
    m = m * glm::mat4_cast(LocalRotation());
    return glm::scale(m, m_LocalScale);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    for (Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const {
    Transform* parent = Parent();
    if (!parent) return m_LocalPosition;
    return glm::vec3(parent->LocalToWorld() * glm::vec4(m_LocalPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* parent = Parent();
    m_LocalPosition = parent ? parent->InverseTransformPoint(world) : world;
}

glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = m_LocalScale;
    // Multiplies axis by axis and ignores rotation: under a parent scaled (2, 1, 1), a child
    // turned 90 degrees about Z still reads (2, 1, 1), though its Y axis is the one stretched.
    for (Transform* p = Parent(); p; p = p->Parent()) s *= p->m_LocalScale;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::KeepWorldPose(const glm::mat4& oldWorld, Transform* newParent) {
    const glm::mat4 local = newParent ? glm::inverse(newParent->LocalToWorld()) * oldWorld : oldWorld;
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat rotation;
    // A matrix that cannot be split, such as one with a zero scale, leaves the local values as
    // they were. Skew is not stored, so a sheared pose is kept only approximately.
    if (!glm::decompose(local, scale, rotation, translation, skew, perspective)) return;
    m_LocalPosition = translation;
    m_LocalScale = scale;
    // Back to Z-X-Y Euler degrees. X comes from atan2 rather than asin: near +-90 degrees asin
    // loses half the float precision and tilts the object visibly.
    const glm::mat3 r = glm::mat3_cast(rotation);
    // With R = Ry * Rx * Rz, r[2][1] is -sin x, while r[0][1] and r[1][1] are cos x times sin z
    // and cos z. The root makes cx non-negative, so X lands in -90 to 90.
    const float sx = -r[2][1];
    const float cx = std::sqrt(r[0][1] * r[0][1] + r[1][1] * r[1][1]);
    const float x = std::atan2(sx, cx);
    float y, z;
    if (cx > 1e-5f) {
        y = std::atan2(r[2][0], r[2][2]);
        z = std::atan2(r[0][1], r[1][1]);
    } else {
        // Y and Z turn about the same axis: put it all on Y.
        y = std::atan2(-r[0][2], r[0][0]);
        // For example X 90, Y 30, Z 10 comes back as X 90, Y 20, Z 0, the same rotation.
        z = 0.0f;
    }
    m_LocalEuler = glm::degrees(glm::vec3(x, y, z));
}

}  // namespace Engine
