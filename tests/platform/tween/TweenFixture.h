#pragma once
// Shared pieces of the tween engine's tests: a fixture that builds scene objects and steps the
// manual clock, and a comparison of 3-component values.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "support/Cases.h"
#include "support/TestSupport.h"

namespace tweentest {

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

using testsupport::CaseName;  // names a parameterised test after its case's `name`

class TweenTestBase {
protected:
    static Engine::World& world() { return Engine::World::Instance(); }
    static Engine::GameObject* Make(std::string name = "O", Engine::GameObject* parent = nullptr) {
        return world().CreateObject(std::move(name), parent);
    }
};

class TweenTest : public testsupport::EngineTest, public TweenTestBase {
protected:
    // Frames of an eighth of a second: exact in binary, so tween times land exactly.
    void Eighths(int n) { Frames(n, 0.125); }
};

template <class Case>
class TweenCaseTest : public testsupport::EngineTest,
                      public TweenTestBase,
                      public ::testing::WithParamInterface<Case> {
protected:
    void Eighths(int n) { Frames(n, 0.125); }
};

}  // namespace tweentest
