// The arrangement of the shown tubes in centred rows. The fixture's board spreads a row over
// -3 .. 3 with neighbours at most 2.5 apart, and puts rows 4 apart.

#include "board/BoardFixture.h"

namespace boardtest {
namespace {

// Expected local x of each tube in a row of n: n = 1 .. 5.
const std::vector<float> X1{0.0f};
const std::vector<float> X2{-1.25f, 1.25f};             // packed at 2.5 and centred
const std::vector<float> X3{-2.5f, 0.0f, 2.5f};         // packed at 2.5 and centred
const std::vector<float> X4{-3.0f, -1.0f, 1.0f, 3.0f};  // full width, 2 apart
const std::vector<float> X5{-3.0f, -1.5f, 0.0f, 1.5f, 3.0f};

struct LayoutCase {
    const char* name;
    int numberTube;
    int bonusTube;
    std::vector<std::vector<float>> rows;  // x per tube, row by row
    std::vector<float> z;                  // depth of each row
};
using testsupport::PrintTo;

const LayoutCase kLayout[] = {
    {"None", 0, 0, {}, {}},
    {"One", 1, 0, {X1}, {0.0f}},
    {"Two", 2, 0, {X2}, {0.0f}},
    {"Five", 5, 0, {X5}, {0.0f}},
    {"Six", 6, 0, {X3, X3}, {2.0f, -2.0f}},
    {"Seven", 7, 0, {X4, X3}, {2.0f, -2.0f}},
    {"Ten", 10, 0, {X5, X5}, {2.0f, -2.0f}},
    {"Eleven", 11, 0, {X4, X4, X3}, {2.0f, -2.0f, -6.0f}},
    {"Thirteen", 13, 0, {X5, X4, X4}, {2.0f, -2.0f, -6.0f}},
    {"BonusAlone", 0, 1, {X1}, {0.0f}},
    {"FivePlusBonus", 5, 1, {X3, X3}, {2.0f, -2.0f}},
    {"FourteenPlusBonus", BoardLimits::REGULAR_TUBES, 1, {X5, X5, X5}, {2.0f, -2.0f, -6.0f}},
};

class Layout : public BoardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ArrangesTheShownTubesInCentredRows) {
    const LayoutCase& c = GetParam();
    board->SetupNumberTube(c.numberTube, c.bonusTube);

    // The regular tubes in order, then the bonus tube, fill the rows in order.
    std::vector<TubeSprite*> shown;
    for (int i = 0; i < c.numberTube; ++i) shown.push_back(T(i));
    if (c.bonusTube) shown.push_back(T(BONUS));
    std::size_t next = 0;
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
        for (float x : c.rows[row]) {
            ASSERT_LT(next, shown.size());
            TubeSprite* tube = shown[next++];
            SCOPED_TRACE("tube " + std::to_string(tube->tubeIndex));
            const glm::vec3 p = tube->transform().LocalPosition();
            EXPECT_NEAR(p.x, x, 1e-5f);
            EXPECT_NEAR(p.y, 0.0f, 1e-5f);
            EXPECT_NEAR(p.z, c.z[row], 1e-5f);
        }
    }
    EXPECT_EQ(next, shown.size());
    for (TubeSprite* tube : board->ListTubeSprites()) {
        const bool wanted = std::find(shown.begin(), shown.end(), tube) != shown.end();
        EXPECT_EQ(tube->gameObject()->ActiveSelf(), wanted) << "tube " << tube->tubeIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(kLayout), ByName());

TEST_F(BoardTest, LoadLaysOutItsTubesWithoutTheBonusTube) {
    board->SetupNumberTube(5, 1);
    Load({{0, 0}, {1}}, 7);
    EXPECT_FALSE(T(BONUS)->gameObject()->ActiveSelf());
    EXPECT_FALSE(T(7)->gameObject()->ActiveSelf());
    EXPECT_NEAR(T(3)->transform().LocalPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(T(3)->transform().LocalPosition().z, 2.0f, 1e-5f);
    EXPECT_NEAR(T(4)->transform().LocalPosition().x, -2.5f, 1e-5f);
    EXPECT_NEAR(T(6)->transform().LocalPosition().z, -2.0f, 1e-5f);
    // Balls are made in the slots of the laid-out tubes.
    Settle();
        EXPECT_THAT(board, BallsAtRest());
}

}  // namespace
}  // namespace boardtest
