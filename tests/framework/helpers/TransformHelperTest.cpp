// Transform shortcuts (one coordinate or angle at a time) and the grid fitting sums.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "HelpersFixture.h"
#include "framework/helpers/TransformHelper.h"
#include "platform/scene/World.h"

namespace helperstest {
namespace {

using Engine::Transform;

constexpr float EPS = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
    EXPECT_NEAR(actual.z, expected.z, EPS);
}

// The same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions q and -q turn alike and their dot product is 1 or -1, so an absolute
    // value near 1 means the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// A child under a parent that is moved, turned and scaled, so world and local values differ.
class TransformHelperTest : public HelpersTest {
protected:
    // With the parent scaled by 2 and turned 90 degrees about z, a step of 1 along world x is half
    // a unit along the child's local y, so a setter that mixes up the two spaces is caught.
    void SetUp() override {
        HelpersTest::SetUp();
        m_Parent = Engine::World::Instance().CreateObject("Parent");
        m_Parent->transform().SetLocalPosition({10.0f, -4.0f, 2.0f});
        m_Parent->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        m_Parent->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        m_Child = Engine::World::Instance().CreateObject("Child", m_Parent);
        m_Child->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    }
    Transform& child() { return m_Child->transform(); }

    Engine::GameObject* m_Parent = nullptr;
    Engine::GameObject* m_Child = nullptr;
};

struct AxisCase {
    std::string name;
    std::function<void(Transform&, float)> set;
    // Index into a glm::vec3, 0 for x to 2 for z; it has to match the coordinate that set changes.
    int axis;
};

class WorldAxisTest : public TransformHelperTest, public ::testing::WithParamInterface<AxisCase> {};

// A world position passes through the parent's move, turn and scale in both directions, so the
// comparison allows for rounding.
TEST_P(WorldAxisTest, SetsOneWorldCoordinateAndKeepsTheOthers) {
    const glm::vec3 before = child().Position();
    GetParam().set(child(), 7.5f);
    glm::vec3 expected = before;
    expected[GetParam().axis] = 7.5f;
    ExpectNear(child().Position(), expected);
}

INSTANTIATE_TEST_SUITE_P(Axes, WorldAxisTest,
                         ::testing::Values(AxisCase{"X", TransformHelper::SetX, 0},
                                           AxisCase{"Y", TransformHelper::SetY, 1},
                                           AxisCase{"Z", TransformHelper::SetZ, 2}),
                         CaseName{});

class LocalAxisTest : public TransformHelperTest, public ::testing::WithParamInterface<AxisCase> {};

// No parent is involved in a local coordinate, so the two others must come back bit for bit.
TEST_P(LocalAxisTest, SetsOneLocalCoordinateAndKeepsTheOthersExactly) {
    glm::vec3 expected = child().LocalPosition();
    GetParam().set(child(), 7.5f);
    expected[GetParam().axis] = 7.5f;
    EXPECT_EQ(child().LocalPosition(), expected);
}

INSTANTIATE_TEST_SUITE_P(Axes, LocalAxisTest,
                         ::testing::Values(AxisCase{"X", TransformHelper::SetLocalX, 0},
                                           AxisCase{"Y", TransformHelper::SetLocalY, 1},
                                           AxisCase{"Z", TransformHelper::SetLocalZ, 2}),
                         CaseName{});

class RotateAxisTest : public TransformHelperTest, public ::testing::WithParamInterface<AxisCase> {};

// The angles are read before the call and compared exactly afterwards. Going through a quaternion
// would rebuild all three and could turn 400 into 40.
TEST_P(RotateAxisTest, OnAnObjectWithoutATurningParentKeepsTheOtherAnglesAsStored) {
    // Without the parent's 90 degree turn, world and local angles agree.
    m_Child->SetParent(nullptr);
    child().SetLocalEulerAngles({10.0f, 400.0f, -30.0f});
    glm::vec3 expected = child().LocalEulerAngles();
    GetParam().set(child(), 45.0f);
    expected[GetParam().axis] = 45.0f;
    EXPECT_EQ(child().LocalEulerAngles(), expected);
}

// Different angle triples can describe one rotation, so the test compares rotations: it takes the
// world angles, replaces one by 45 and expects the child to be turned that way.
TEST_P(RotateAxisTest, UnderATurnedParentSetsTheWorldAngle) {
    child().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    glm::vec3 expected = TransformHelper::WorldEulerAngles(child());
    GetParam().set(child(), 45.0f);
    expected[GetParam().axis] = 45.0f;
    ExpectSameRotation(child().Rotation(), Transform::EulerToQuat(expected));
}

INSTANTIATE_TEST_SUITE_P(Axes, RotateAxisTest,
                         ::testing::Values(AxisCase{"X", TransformHelper::SetRotateX, 0},
                                           AxisCase{"Y", TransformHelper::SetRotateY, 1},
                                           AxisCase{"Z", TransformHelper::SetRotateZ, 2}),
                         CaseName{});

// Both turns are about z and therefore add up: 90 from the parent and 30 from the child give 120.
TEST_F(TransformHelperTest, WorldEulerAnglesReadTheWorldRotation) {
    child().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    ExpectNear(TransformHelper::WorldEulerAngles(child()), {0.0f, 0.0f, 120.0f});
}

struct GridCase {
    std::string name;
    glm::vec2 gridSize;
    int width;
    int height;
    // The gap as a fraction of the cell size, not a distance: 0.5 with cells 2 wide is a gap of 1.
    float space;
    glm::vec3 expected;
};

using GridSizeTest = HelpersTableTest<GridCase>;

// A side is cells times size plus one gap fewer than there are cells: 4 * 2 + 3 * (0.5 * 2) = 11
// across and 2 * 3 + 1 * (0.5 * 3) = 7.5 for the height.
TEST_P(GridSizeTest, AddsTheSpacesBetweenNeighbouringCells) {
    const GridCase& c = GetParam();
    ExpectNear(TransformHelper::GetSizeGridsFit(c.gridSize, c.width, c.height, c.space), c.expected);
}

// Zero cells must give 0, although one gap fewer than zero would make the sum negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSizeTest,
    ::testing::Values(GridCase{"Spaced", {2.0f, 3.0f}, 4, 2, 0.5f, {11.0f, 7.5f, 0.0f}},
                      GridCase{"NoSpace", {2.0f, 3.0f}, 4, 2, 0.0f, {8.0f, 6.0f, 0.0f}},
                      GridCase{"OneCellHasNoSpace", {2.0f, 3.0f}, 1, 1, 0.5f, {2.0f, 3.0f, 0.0f}},
                      GridCase{"NoCells", {2.0f, 3.0f}, 0, 0, 0.5f, {0.0f, 0.0f, 0.0f}}),
    CaseName{});

struct FitCase {
    std::string name;
    glm::vec2 spriteSize;
    float angleZ;
    glm::vec3 expected;
};

using SpriteFitTest = HelpersTableTest<FitCase>;

// A 4 x 2 grid of unit cells without space, covered by a sprite of the given size.
TEST_P(SpriteFitTest, StretchesTheSpriteOverTheGrid) {
    // The scale is the grid's side divided by the sprite's: 4 / 2 = 2 and 2 / 4 = 0.5 when
    // upright.
    const FitCase& c = GetParam();
    ExpectNear(TransformHelper::GetScaleSpriteFit(c.spriteSize, {1.0f, 1.0f}, 4, 2, 0.0f, c.angleZ),
               c.expected);
}

// After a quarter turn either way the sprite's width lies along the grid's height, so the sides
// swap: 2 / 2 = 1 and 4 / 4 = 1. At 0, 45 and 180 degrees they are used as they are. A width of 0
// allows no division, so that axis keeps scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFitTest,
    ::testing::Values(FitCase{"Upright", {2.0f, 4.0f}, 0.0f, {2.0f, 0.5f, 0.0f}},
                      FitCase{"HalfTurn", {2.0f, 4.0f}, 180.0f, {2.0f, 0.5f, 0.0f}},
                      FitCase{"Oblique", {2.0f, 4.0f}, 45.0f, {2.0f, 0.5f, 0.0f}},
                      FitCase{"QuarterTurn", {2.0f, 4.0f}, 90.0f, {1.0f, 1.0f, 0.0f}},
                      FitCase{"QuarterTurnBack", {2.0f, 4.0f}, -90.0f, {1.0f, 1.0f, 0.0f}},
                      FitCase{"ThreeQuarterTurn", {2.0f, 4.0f}, 270.0f, {1.0f, 1.0f, 0.0f}},
                      FitCase{"ThreeQuarterTurnBack", {2.0f, 4.0f}, -270.0f, {1.0f, 1.0f, 0.0f}},
                      FitCase{"ZeroWidthSpriteKeepsItsScale", {0.0f, 4.0f}, 0.0f, {1.0f, 0.5f, 0.0f}}),
    CaseName{});

}  // namespace
}  // namespace helperstest
