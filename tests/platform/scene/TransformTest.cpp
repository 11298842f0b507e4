// Transforms: world values through rotated and scaled parents (Euler degrees applied Z, then X,
// then Y), setting a world position, and re-parenting that keeps the world pose.

#include <gmock/gmock.h>

#include <string>

#include "SceneFixture.h"

namespace scenetest {
namespace {

using Engine::GameObject;

std::string Show(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    // Each component is checked on its own against the tolerance, not the length of the
    // difference. A NaN in either vector makes the comparison false, so it shows up as a failure.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

::testing::AssertionResult Near(const glm::mat4& actual, const glm::mat4& expected) {
    // The vec3 conversion drops the fourth component of each column. Columns 0 to 2 hold rotation
    // and scale and column 3 the translation, so the column in the failure text tells which part
    // is off.
    for (int c = 0; c < 4; ++c)
        if (auto r = Near(glm::vec3(actual[c]), glm::vec3(expected[c])); !r) return r << " in column " << c;
    return ::testing::AssertionSuccess();
}

// The defaults form the identity, so an empty pose in the tables below changes nothing and
// trailing members can be left out.
struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

void Apply(GameObject& o, const Pose& p) {
    o.transform().SetLocalPosition(p.position);
    o.transform().SetLocalEulerAngles(p.euler);
    o.transform().SetLocalScale(p.scale);
}

struct ChainCase {
    const char* name;
    Pose grandparent;
    Pose parent;
    glm::vec3 local;
    glm::vec3 world;
};

// RotatedScaledTranslated: (1,0,0) scaled by 2 is (2,0,0), turned 90 about Z is (0,2,0), moved by
// 10 is (10,2,0). TwoLevels: the parent turns (0,2,0) into (-2,0,0) and moves it to (-1,0,0); the
// grandparent scales that to (-3,0,0) and moves it to (-3,5,0).
const ChainCase CHAIN_CASES[] = {
    {"Translated", {}, {{10, 0, 0}}, {1, 2, 3}, {11, 2, 3}},
    {"RotatedZ", {}, {{0, 0, 0}, {0, 0, 90}}, {1, 0, 0}, {0, 1, 0}},
    {"RotatedScaledTranslated", {}, {{10, 0, 0}, {0, 0, 90}, glm::vec3(2)}, {1, 0, 0}, {10, 2, 0}},
    {"NonUniformScale", {}, {{0, 0, 0}, {0, 0, 0}, {2, 3, 4}}, {1, 1, 1}, {2, 3, 4}},
    // Z before X: (1,0,0) -Z90-> (0,1,0) -X90-> (0,0,1); the other way round gives (0,1,0).
    {"ZThenX", {}, {{0, 0, 0}, {90, 0, 90}}, {1, 0, 0}, {0, 0, 1}},
    // Z before Y: (1,0,0) -Z90-> (0,1,0) -Y90-> (0,1,0); the other way round gives (0,0,-1).
    {"ZThenY", {}, {{0, 0, 0}, {0, 90, 90}}, {1, 0, 0}, {0, 1, 0}},
    {"TwoLevels", {{0, 5, 0}, {0, 0, 0}, glm::vec3(3)}, {{1, 0, 0}, {0, 0, 90}}, {0, 2, 0}, {-3, 5, 0}},
};

class TransformChainTest : public SceneTest, public ::testing::WithParamInterface<ChainCase> {
protected:
    // Builds GP, P and C. The poses go in through the local setters once P already hangs under GP,
    // so the parent's pose is relative to the grandparent. C is returned unplaced for the test to
    // position.
    GameObject* Child() {
        GameObject* gp = Make("GP");
        GameObject* p = Make("P", gp);
        Apply(*gp, GetParam().grandparent);
        Apply(*p, GetParam().parent);
        return Make("C", p);
    }
};

TEST_P(TransformChainTest, WorldPositionGoesThroughEveryParent) {
    GameObject* c = Child();
    c->transform().SetLocalPosition(GetParam().local);
    EXPECT_TRUE(Near(c->transform().Position(), GetParam().world));
    // The child's own origin must land on its world position, so the matrix path and the position
    // getter are held to the same answer.
    EXPECT_TRUE(Near(c->transform().TransformPoint({0, 0, 0}), GetParam().world));
}

// The reverse of the test above, on the same table: the inverse of the whole parent chain has to
// give back the local position. It works for each row because no scale in the table is zero;
// NonUniformScale divides (2,3,4) back to (1,1,1).
TEST_P(TransformChainTest, SettingTheWorldPositionFindsTheLocalOne) {
    GameObject* c = Child();
    c->transform().SetPosition(GetParam().world);
    EXPECT_TRUE(Near(c->transform().LocalPosition(), GetParam().local));
    EXPECT_TRUE(Near(c->transform().Position(), GetParam().world));
}

INSTANTIATE_TEST_SUITE_P(Chains, TransformChainTest, ::testing::ValuesIn(CHAIN_CASES),
                         CaseName{});

struct ReparentCase {
    const char* name;
    Pose object;     // as a root
    Pose newParent;  // uniform scale: a pose that can be kept exactly
};

const ReparentCase REPARENT_CASES[] = {
    {"Translated", {{3, 4, 5}}, {{1, 1, 1}}},
    {"RotatedAndScaled", {{3, 4, 5}, {0, 0, 30}}, {{1, 1, 1}, {0, 0, 90}, glm::vec3(2)}},
    {"AllAxes", {{-2, 1, 7}, {20, 40, 30}, glm::vec3(1.5f)}, {{1, -1, 2}, {10, -35, 60}, glm::vec3(0.5f)}},
    {"StraightUp", {{0, 2, 0}, {90, 0, 0}}, {{5, 0, 0}}},  // X at 90 degrees: Y and Z share an axis
};

class ReparentTest : public SceneTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, SetParentKeepsTheWorldPose) {
    GameObject* object = Make("O");
    GameObject* parent = Make("P");
    Apply(*object, GetParam().object);
    Apply(*parent, GetParam().newParent);
    // The pose is compared as a matrix because different Euler triples can describe one rotation,
    // as in the StraightUp case, so comparing angles could fail on a correct result.
    const glm::mat4 before = object->transform().LocalToWorld();

    object->SetParent(parent);
    EXPECT_EQ(object->Parent(), parent);
    EXPECT_TRUE(Near(object->transform().LocalToWorld(), before)) << "under the new parent";

    object->SetParent(nullptr);
    EXPECT_EQ(object->Parent(), nullptr);
    EXPECT_TRUE(Near(object->transform().LocalToWorld(), before)) << "back at the root";
    // At the root, local and world position are the same, so the round trip has to end at the
    // starting position. It passes through the parent's inverse, hence the tolerance.
    EXPECT_TRUE(Near(object->transform().LocalPosition(), GetParam().object.position));
}

TEST_P(ReparentTest, SetParentWithoutKeepingThePoseKeepsTheLocalValues) {
    GameObject* object = Make("O");
    GameObject* parent = Make("P");
    Apply(*object, GetParam().object);
    Apply(*parent, GetParam().newParent);
    // With false, the object may jump in the world while its local values stay as they are. They
    // are compared exactly, without a tolerance, since nothing should be recomputed.
    object->SetParent(parent, false);
    EXPECT_EQ(object->transform().LocalPosition(), GetParam().object.position);
    EXPECT_EQ(object->transform().LocalEulerAngles(), GetParam().object.euler);
    EXPECT_EQ(object->transform().LocalScale(), GetParam().object.scale);
}

INSTANTIATE_TEST_SUITE_P(Poses, ReparentTest, ::testing::ValuesIn(REPARENT_CASES),
                         CaseName{});

using TransformTest = SceneTest;

TEST_F(TransformTest, SetParentRefusesACycle) {
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    // Child already hangs under Root, so this link would close a loop. The call must leave both
    // parent links as they were and log an error.
    root->SetParent(child);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(child->Parent(), root);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "SetParent"));
}

TEST_F(TransformTest, SetParentMovesTheObjectBetweenRootsAndChildren) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    // B1 gives B a child of its own, so the count goes 1, 2, 1 and shows that moving A leaves its
    // sibling in place.
    Make("B1", b);
    a->SetParent(b);
    EXPECT_EQ(b->ChildCount(), 2u);
    // A must leave the root list when it gains a parent; otherwise it would be reachable both as a
    // root and under B.
    EXPECT_EQ(world().Roots(), std::vector<GameObject*>{b});
    EXPECT_EQ(world().Find("B/A"), a);
    a->SetParent(nullptr);
    EXPECT_EQ(b->ChildCount(), 1u);
    EXPECT_EQ(world().Find("A"), a);
}

}  // namespace
}  // namespace scenetest
