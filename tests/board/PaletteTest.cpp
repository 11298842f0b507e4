// The ball looks stay easy to tell apart: the measure itself against published reference pairs,
// then the shipped looks, on their base colours and as the ball shader lights them, for normal
// vision and the three common colour-vision deficiencies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardSceneValues.h"
#include "support/ColourDifference.h"

namespace {

namespace colour = testsupport::colour;

TEST(Palette, TheDifferenceMeasureAgreesWithPublishedPairs) {
    // CIEDE2000 test data (Sharma, Wu and Dalal 2005): pairs 1, 7, 17, 19, 20, 25 and 34.
    struct Pair {
        colour::Lab a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(colour::Ciede2000(p.a, p.b), p.expected, 1e-4);
        EXPECT_NEAR(colour::Ciede2000(p.b, p.a), p.expected, 1e-4) << "the measure is symmetric";
    }
    // The deficiency simulation keeps grey grey and folds red onto green for protan and deutan.
    const colour::Rgb grey{0.5, 0.5, 0.5}, red{0.8, 0.2, 0.1}, green{0.45, 0.45, 0.1};
    for (colour::Vision v : colour::VISIONS)
        EXPECT_LT(colour::Ciede2000(colour::Seen(grey, v), colour::Seen(grey, colour::Vision::Normal)), 1.0) << colour::Name(v);
    const double normal = colour::Ciede2000(colour::Seen(red, colour::Vision::Normal), colour::Seen(green, colour::Vision::Normal));
    for (colour::Vision v : {colour::Vision::Protan, colour::Vision::Deutan})
        EXPECT_LT(colour::Ciede2000(colour::Seen(red, v), colour::Seen(green, v)), normal / 2) << colour::Name(v);
}

std::vector<colour::Rgb> BaseLooks() {
    std::vector<colour::Rgb> out;
    for (const Color& c : BoardSceneValues{}.ballColors) out.push_back({c.r, c.g, c.b});
    return out;
}

// As a player sees them: the ball shader's light (towards the light, as the renderer sets it),
// under the tube's glass.
std::vector<colour::Rgb> LitLooks() {
    const Color tube = BoardSceneValues{}.tubeColor;
    std::vector<colour::Rgb> out;
    for (const colour::Rgb& c : BaseLooks()) out.push_back(colour::Lit(c, {tube.r, tube.g, tube.b, tube.a}, {-0.45, 0.8, -0.55}));
    return out;
}

// The smallest difference the first k looks may have, normal vision and the worst deficiency.
struct Floor {
    std::size_t k;
    double normal, deficient;
};

void ExpectApart(const std::vector<colour::Rgb>& looks, const std::vector<Floor>& floors) {
    ASSERT_EQ(looks.size(), 12u);
    for (const Floor& f : floors)
        for (colour::Vision v : colour::VISIONS) {
            const double want = v == colour::Vision::Normal ? f.normal : f.deficient;
            EXPECT_GE(colour::Smallest(looks, f.k, v), want) << "the first " << f.k << " looks, " << colour::Name(v) << " vision";
        }
}

TEST(Palette, TheEarlyLooksAreFarApartOnTheirBaseColours) {
    ExpectApart(BaseLooks(), {{5, 30, 20}, {8, 25, 15}, {12, 21, 12}});
}

TEST(Palette, TheEarlyLooksStayApartAsTheBallIsLit) {
    // The light and the glass bring the looks closer; these are today's figures, rounded down.
    ExpectApart(LitLooks(), {{4, 30, 24}, {5, 23, 15}, {8, 20, 9}, {12, 14, 8}});
}

TEST(Palette, EveryLitLookStandsOutFromTheBackgroundsOfBothThemes) {
    // The water lies behind the tubes in both themes; a lifted ball is seen against the night's
    // dark grey or the day's white.
    const std::vector<colour::Rgb> backgrounds{{0.071, 0.102, 0.18}, {0.086, 0.129, 0.235}, {0.133, 0.114, 0.251},
                                               {0.165, 0.102, 0.224}, {0.063, 0.141, 0.204}, {0.118, 0.09, 0.2},
                                               {0.1, 0.1, 0.1}, {1.0, 1.0, 1.0}};
    const std::vector<colour::Rgb> looks = LitLooks();
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (const colour::Rgb& b : backgrounds)
            EXPECT_GE(colour::Ciede2000(colour::Seen(looks[i], colour::Vision::Normal), colour::Seen(b, colour::Vision::Normal)), 18.0)
                << "look " << i << " on (" << b[0] << ", " << b[1] << ", " << b[2] << ")";
}

}  // namespace
