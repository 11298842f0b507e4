// Easing curves: the ends are fixed, known points of the published formulas hold, and every
// family keeps the mirror relations between its in, out and in-out forms.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Ease.h"

namespace tweentest {
namespace {

using Tween::Ease;
using Tween::Evaluate;

// The end-point test walks this list, so a new curve is covered there once it is added here.
const std::vector<Ease> ALL = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// The ends are compared exactly, so a finished tween can land on its end value without a rounding
// error. The plain formula is not enough for that: 2^(10t - 10) for InExpo gives about 0.00098 at
// t = 0. Times outside 0 to 1 must give the value of the nearer end.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutside) {
    for (Ease e : ALL) {
        SCOPED_TRACE(std::string(Tween::EaseName(e)));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

struct Point {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the published formulas.
TEST(EaseTest, KnownPointsOfThePublishedFormulas) {
    // The sine and the cosine of 45 degrees, about 0.7071, which the sine curves reach at half
    // time.
    const float r2 = std::sqrt(2.0f) / 2.0f;
    // Some of the rows worked through: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, InOutCubic at
    // 0.25 is 4 * 0.015625 = 0.0625, InBack at 0.5 is about 0.338 - 0.425 = -0.088, and OutBounce
    // at 0.5, between its first two landings, is 0.015625 + 0.75 = 0.765625.
    const std::vector<Point> points = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        // fast start: three quarters of the way at half time
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 31.0f / 32.0f},
        {Ease::InSine, 0.5f, 1.0f - r2},
        {Ease::OutSine, 0.5f, r2},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},  // dips below the start first
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},                        // first landing
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},                        // second landing
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::string(Tween::EaseName(p.ease)) + " at " + std::to_string(p.t));
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f);
    }
}

// An overshoot may show at any of the 99 inner steps, so the two flags gather over the loop and
// are checked after it. The bounce limits must hold at each step instead, with a little slack at
// the top because the curve touches 1 on its landings.
TEST(EaseTest, BackAndElasticOvershootBounceNever) {
    bool backAbove = false;
    bool elasticBelow = false;
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        backAbove = backAbove || Evaluate(Ease::OutBack, t) > 1.0f;
        elasticBelow = elasticBelow || Evaluate(Ease::InOutElastic, t) < 0.0f;
        EXPECT_LE(Evaluate(Ease::OutBounce, t), 1.0f + 1e-6f) << t;
        EXPECT_GE(Evaluate(Ease::OutBounce, t), 0.0f) << t;
    }
    EXPECT_TRUE(backAbove);
    EXPECT_TRUE(elasticBelow);
}

struct Family {
    std::string name;
    Ease in, out, inOut;
    // True when the first half of the in-out form is the in form at twice the speed and half the
    // height.
    bool inOutIsHalvedIn;  // back and elastic scale their overshoot for the in-out form
};

class EaseFamilyTest : public ::testing::TestWithParam<Family> {};

// Steps through 0 to 1 in fortieths and checks the relations between the three forms, so a slip in
// one formula shows up against the others without a table of values.
TEST_P(EaseFamilyTest, OutMirrorsInAndInOutIsPointSymmetric) {
    const Family& f = GetParam();
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        SCOPED_TRACE(t);
        // For the quadratic family at t = 0.25: out gives 0.4375, and 1 - in(0.75) = 1 - 0.5625
        // gives the same.
        EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 2e-5f);
        // Symmetry about the point (0.5, 0.5); at t = 0.5 it forces the value 0.5.
        EXPECT_NEAR(Evaluate(f.inOut, 1.0f - t), 1.0f - Evaluate(f.inOut, t), 2e-5f);
        // For example, InOutQuad at 0.25 is InQuad(0.5) / 2 = 0.125. The second half needs no
        // check of its own, as it follows from the symmetry above.
        if (f.inOutIsHalvedIn && t < 0.5f) {
            EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2.0f * t) / 2.0f, 2e-5f);
        }
    }
}

// Linear has no in, out and in-out forms, so it is not a family here. The names become part of the
// test names, which gtest requires to be distinct.
INSTANTIATE_TEST_SUITE_P(Families, EaseFamilyTest,
                         ::testing::Values(Family{"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
                                           Family{"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
                                           Family{"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
                                           Family{"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
                                           Family{"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
                                           Family{"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
                                           Family{"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
                                           Family{"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
                                           Family{"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
                                                  false},
                                           Family{"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true}),
                         CaseName{});

}  // namespace
}  // namespace tweentest
