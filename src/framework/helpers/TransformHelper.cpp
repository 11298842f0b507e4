/*
 * Edits single coordinates or angles of a transform and computes sizes and scales for grids. Each
 * axis setter reads the whole vector, replaces one component and writes it back. Rotation setters
 * work in world angles, converting to local ones through the parent's rotation when that parent is
 * turned. The grid methods are pure arithmetic and touch no transform.
 */
#include "framework/helpers/TransformHelper.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace {

// A rotation that turns nothing has w = 1 or w = -1, since q and -q are the same rotation; hence
// the inner fabs.
bool TurnsChildren(const Engine::Transform* parent) {
    if (!parent) return false;
    const glm::quat q = parent->Rotation();
    return std::fabs(std::fabs(q.w) - 1.0f) > 1e-6f;
}

// Z-X-Y Euler degrees of a rotation, as the engine applies them.
glm::vec3 ToEuler(const glm::quat& rotation) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    // glm indexes by column, then row, so this is column 2, row 1, which holds -sin(x).
    const float sx = -r[2][1];
    const float cx = std::sqrt(r[0][1] * r[0][1] + r[1][1] * r[1][1]);
    // cx is never negative, so x stays within -90 to 90. An x of 100 reads back as 80 with y and z
    // at 180: the same rotation in other numbers.
    const float x = std::atan2(sx, cx);
    float y = 0.0f;
    float z = 0.0f;
    // Near x = 90 or -90 the terms used for y and z both vanish, and atan2 would return noise.
    if (cx > 1e-5f) {
        y = std::atan2(r[2][0], r[2][2]);
        z = std::atan2(r[0][1], r[1][1]);
    } else {
        y = std::atan2(-r[0][2], r[0][0]);  // Y and Z turn about the same axis: all on Y
    }
    return glm::degrees(glm::vec3(x, y, z));
}

void SetWorldEuler(Engine::Transform& transform, const glm::vec3& degrees) {
    const Engine::Transform* parent = transform.Parent();
    // Here world and local angles agree, so the degrees are passed on as given, without a
    // quaternion round trip that could change the triple.
    if (!TurnsChildren(parent)) {
        transform.SetLocalEulerAngles(degrees);
        return;
    }
    const glm::quat local = glm::inverse(parent->Rotation()) * Engine::Transform::EulerToQuat(degrees);
    transform.SetLocalEulerAngles(ToEuler(local));
}

void SetWorldAxis(Engine::Transform& transform, int axis, float value) {
    glm::vec3 p = transform.Position();
    p[axis] = value;
    transform.SetPosition(p);
}

void SetLocalAxis(Engine::Transform& transform, int axis, float value) {
    glm::vec3 p = transform.LocalPosition();
    p[axis] = value;
    transform.SetLocalPosition(p);
}

void SetRotateAxis(Engine::Transform& transform, int axis, float degrees) {
    glm::vec3 e = TransformHelper::WorldEulerAngles(transform);
    e[axis] = degrees;
    SetWorldEuler(transform, e);
}

// Measured in cells, with one gap fewer than cells: 3 cells with space 0.1 span 3 + 2 * 0.1 = 3.2.
float Span(int cells, float space) {
    if (cells <= 0) return 0.0f;
    return static_cast<float>(cells) + static_cast<float>(cells - 1) * space;
}

float Fit(float size, float extent) { return extent == 0.0f ? 1.0f : size / extent; }

}  // namespace

void TransformHelper::SetX(Engine::Transform& transform, float x) { SetWorldAxis(transform, 0, x); }
void TransformHelper::SetY(Engine::Transform& transform, float y) { SetWorldAxis(transform, 1, y); }
void TransformHelper::SetZ(Engine::Transform& transform, float z) { SetWorldAxis(transform, 2, z); }

void TransformHelper::SetLocalX(Engine::Transform& transform, float x) { SetLocalAxis(transform, 0, x); }
void TransformHelper::SetLocalY(Engine::Transform& transform, float y) { SetLocalAxis(transform, 1, y); }
void TransformHelper::SetLocalZ(Engine::Transform& transform, float z) { SetLocalAxis(transform, 2, z); }

void TransformHelper::SetRotateX(Engine::Transform& transform, float degrees) {
    SetRotateAxis(transform, 0, degrees);
}
void TransformHelper::SetRotateY(Engine::Transform& transform, float degrees) {
    SetRotateAxis(transform, 1, degrees);
}
void TransformHelper::SetRotateZ(Engine::Transform& transform, float degrees) {
    SetRotateAxis(transform, 2, degrees);
}

glm::vec3 TransformHelper::WorldEulerAngles(const Engine::Transform& transform) {
    if (!TurnsChildren(transform.Parent())) return transform.LocalEulerAngles();
    return ToEuler(transform.Rotation());
}

glm::vec3 TransformHelper::GetSizeGridsFit(const glm::vec2& gridSize, int width, int height,
                                           float space) {
    return {gridSize.x * Span(width, space), gridSize.y * Span(height, space), 0.0f};
}

glm::vec3 TransformHelper::GetScaleSpriteFit(const glm::vec2& spriteSize, const glm::vec2& gridSize,
                                             int width, int height, float space, float angleZ) {
    const glm::vec3 size = GetSizeGridsFit(gridSize, width, height, space);
    // fmod keeps the sign, so -90 needs the fabs; 270 and 450 both leave 90. The comparison is
    // exact, so 89.9 counts as unturned.
    const bool quarterTurn = std::fabs(std::fmod(angleZ, 180.0f)) == 90.0f;
    if (quarterTurn) return {Fit(size.y, spriteSize.x), Fit(size.x, spriteSize.y), 0.0f};
    return {Fit(size.x, spriteSize.x), Fit(size.y, spriteSize.y), 0.0f};
}
