#pragma once
// Shortcuts on a transform (one coordinate or one Euler angle at a time, the others kept) and
// the fitting sums for laying sprites out on a grid of cells.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/Transform.h"

class TransformHelper {
public:
    TransformHelper() = delete;

    // World position
    static void SetX(Engine::Transform& transform, float x);
    static void SetY(Engine::Transform& transform, float y);
    static void SetZ(Engine::Transform& transform, float z);
    // Local position
    static void SetLocalX(Engine::Transform& transform, float x);
    static void SetLocalY(Engine::Transform& transform, float y);
    static void SetLocalZ(Engine::Transform& transform, float z);
    // World Euler angles, in degrees
    static void SetRotateX(Engine::Transform& transform, float degrees);
    static void SetRotateY(Engine::Transform& transform, float degrees);
    static void SetRotateZ(Engine::Transform& transform, float degrees);
    // The world Euler angles the three above start from: the stored local angles while no
    // parent turns the object, else angles read back from the world rotation.
    static glm::vec3 WorldEulerAngles(const Engine::Transform& transform);

    // Size of width x height cells of gridSize with `space` (a fraction of a cell) between
    // neighbours; z is 0. A side with no cells has size 0.
    static glm::vec3 GetSizeGridsFit(const glm::vec2& gridSize, int width, int height, float space);
    // The scale that stretches a sprite whose bounds measure `spriteSize` over that grid size;
    // on a quarter turn (angleZ 90, 270, -90, ...) the sprite's width covers the grid's height.
    // A sprite side of zero length keeps scale 1 on that axis.
    static glm::vec3 GetScaleSpriteFit(const glm::vec2& spriteSize, const glm::vec2& gridSize,
                                       int width, int height, float space, float angleZ);
};
