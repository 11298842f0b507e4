/*
 * Turns colours into numbers that tests can compare. An sRGB colour with parts from 0 to 1 goes
 * through Simulate, which makes it linear and applies the chosen vision, then through LinearToLab,
 * and Ciede2000 measures the distance between two results. Seen joins the first two steps, and
 * Smallest runs the whole chain over every pair of a palette. Lit stands before that chain: it
 * shades a base colour, and its result can be passed on like any other. Nothing here keeps state
 * between calls.
 */
#pragma once
// How far apart two colours look: CIEDE2000 on CIELAB (D65), for normal vision and with the
// colour-vision deficiency simulation of Machado, Oliveira and Fernandes (2009, severity 1.0, on
// linear RGB). Also the lit colour of a ball as the ball shader draws it, averaged over the disc
// the camera sees and seen through the tube's glass. scripts/palette computes the same figures.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace testsupport::colour {

using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;

// A new value also needs an entry in VISIONS, a case in Name and a branch in Simulate, where
// anything not matched earlier is treated as Tritan.
enum class Vision { Normal, Protan, Deutan, Tritan };
inline constexpr std::array<Vision, 4> VISIONS{Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan};

inline const char* Name(Vision v) {
    switch (v) {
        case Vision::Normal: return "normal";
        case Vision::Protan: return "protan";
        case Vision::Deutan: return "deutan";
        case Vision::Tritan: return "tritan";
    }
    return "?";
}

inline double ToLinear(double c) {
    c = std::clamp(c, 0.0, 1.0);
    // Near black the sRGB curve is a straight line; the two branches meet at about 0.0031.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Takes encoded sRGB but returns linear values in the same Rgb type, so a result must not be
// passed in again or it would be linearised twice.
inline Rgb Simulate(const Rgb& srgb, Vision vision) {
    using M = std::array<std::array<double, 3>, 3>;
    // Each row of the three matrices adds up to 1 within rounding, so greys pass through
    // unchanged.
    static const M PROTAN{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static const M DEUTAN{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static const M TRITAN{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    const Rgb lin{ToLinear(srgb[0]), ToLinear(srgb[1]), ToLinear(srgb[2])};
    if (vision == Vision::Normal) return lin;
    const M& m = vision == Vision::Protan ? PROTAN : vision == Vision::Deutan ? DEUTAN : TRITAN;
    // Negative entries can push a part out of range: pure blue under PROTAN gives a red of
    // -0.204868, which the clamp raises to 0.
    Rgb out{};
    for (int r = 0; r < 3; ++r)
        out[r] = std::clamp(m[r][0] * lin[0] + m[r][1] * lin[1] + m[r][2] * lin[2], 0.0, 1.0);
    return out;
}

inline Lab LinearToLab(const Rgb& lin) {
    // The divisors are the D65 white point and equal the sums of their rows, so white gives x = y
    // = z = 1 and Lab 100, 0, 0.
    const double x = (0.4124564 * lin[0] + 0.3575761 * lin[1] + 0.1804375 * lin[2]) / 0.95047;
    const double y = 0.2126729 * lin[0] + 0.7151522 * lin[1] + 0.0721750 * lin[2];
    const double z = (0.0193339 * lin[0] + 0.1191920 * lin[1] + 0.9503041 * lin[2]) / 1.08883;
    // The straight piece avoids the cube root's steep start; f(0) is 16/116, which makes black
    // come out at lightness 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

inline Lab Seen(const Rgb& srgb, Vision vision) { return LinearToLab(Simulate(srgb, vision)); }

inline double Ciede2000(const Lab& p, const Lab& q) {
    constexpr double PI = 3.14159265358979323846;
    auto rad = [](double d) { return d * PI / 180.0; };
    auto deg = [](double r) { return r * 180.0 / PI; };
    const double pow25_7 = std::pow(25.0, 7.0);
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
    const double cm7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Goes from 0.5 for greys towards 0 for strong colours, so the a axis is stretched by up to
    // half where chroma is low.
    const double g = 0.5 * (1.0 - std::sqrt(cm7 / (cm7 + pow25_7)));
    const double a1 = (1.0 + g) * p[1], a2 = (1.0 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [&](double b, double a, double c) {
        if (c == 0.0) return 0.0;
        const double h = deg(std::atan2(b, a));
        // atan2 gives -180 to 180 degrees; hues are kept from 0 to 360, so -90 becomes 270.
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p[2], a1, c1p), h2 = hue(q[2], a2, c2p);
    const bool achromatic = c1p * c2p == 0.0;
    double dh = 0.0;
    if (!achromatic) {
        // Takes the shorter way round the circle: from 350 to 10 is -340, which becomes 20.
        dh = h2 - h1;
        if (dh > 180.0) dh -= 360.0;
        else if (dh < -180.0) dh += 360.0;
    }
    const double dL = q[0] - p[0], dC = c2p - c1p;
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lm = (p[0] + q[0]) / 2.0, cm = (c1p + c2p) / 2.0;
    // If one colour is grey its hue is 0, so the plain sum is already the other colour's hue and
    // must not be halved.
    double hm = h1 + h2;
    if (!achromatic) {
        // Hues more than 180 apart are averaged across 0: 350 and 20 give (370 - 360) / 2 = 5, not
        // 185.
        if (std::abs(h1 - h2) <= 180.0) hm = (h1 + h2) / 2.0;
        else hm = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hm - 30.0)) + 0.24 * std::cos(rad(2.0 * hm)) +
                     0.32 * std::cos(rad(3.0 * hm + 6.0)) - 0.20 * std::cos(rad(4.0 * hm - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hm - 275.0) / 25.0, 2.0));
    const double cm7p = std::pow(cm, 7.0);
    const double rc = 2.0 * std::sqrt(cm7p / (cm7p + pow25_7));
    // Equals 1 at a mean lightness of 50 and grows away from it, so the same step counts less near
    // black or white.
    const double sl = 1.0 + 0.015 * (lm - 50.0) * (lm - 50.0) / std::sqrt(20.0 + (lm - 50.0) * (lm - 50.0));
    const double sc = 1.0 + 0.045 * cm, sh = 1.0 + 0.015 * cm * t;
    // Matters only for hues around 275, where dTheta peaks at 30; it ties the chroma and hue
    // differences together.
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// The smallest difference among the first k colours, as the given vision sees them.
inline double Smallest(const std::vector<Rgb>& colours, std::size_t k, Vision vision) {
    // With fewer than two colours there is no pair and this value is returned. k must not exceed
    // the number of colours.
    double best = 1e9;
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i + 1; j < k; ++j)
            best = std::min(best, Ciede2000(Seen(colours[i], vision), Seen(colours[j], vision)));
    return best;
}

// The ball shader's colour (see the ball fragment shader) averaged over the visible disc of a ball
// seen along +z, then the tube's clear front glass blended over it as the renderer does.
inline Rgb Lit(const Rgb& base, const std::array<double, 4>& tube, const std::array<double, 3>& lightTowards) {
    // The direction may have any length except zero, as it is normalised here.
    const double ll = std::sqrt(lightTowards[0] * lightTowards[0] + lightTowards[1] * lightTowards[1] + lightTowards[2] * lightTowards[2]);
    const std::array<double, 3> l{lightTowards[0] / ll, lightTowards[1] / ll, lightTowards[2] / ll};
    // From the ball towards the camera, which looks along +z.
    const std::array<double, 3> v{0.0, 0.0, -1.0};
    std::array<double, 3> hv{l[0] + v[0], l[1] + v[1], l[2] + v[2]};
    const double hl = std::sqrt(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2]);
    for (double& c : hv) c /= hl;
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    constexpr int N = 24;
    Rgb sum{};
    int count = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double x = (i + 0.5) / N * 2.0 - 1.0, y = (j + 0.5) / N * 2.0 - 1.0;
            // Outside the disc there is no surface, and the square root below would get a negative
            // argument.
            if (x * x + y * y >= 1.0) continue;
            const std::array<double, 3> n{x, y, -std::sqrt(1.0 - x * x - y * y)};
            const double body = 0.22 + 0.18 * (0.5 + 0.5 * n[1]) + 0.72 * std::max(dot(n, l), 0.0);
            const double h = std::max(dot(n, hv), 0.0);
            const double highlight = 0.9 * std::pow(h, 64.0), sheen = 0.18 * std::pow(h, 12.0);
            // Zero where the surface faces the camera, rising to 0.5 at the edge.
            const double rim = 0.5 * std::pow(1.0 - std::max(dot(n, v), 0.0), 3.0);
            // Each sample is capped at 1 before averaging, as a screen pixel would be, so a bright
            // highlight cannot lift the mean beyond what is visible.
            for (int c = 0; c < 3; ++c)
                sum[c] += std::min(base[c] * body + highlight + base[c] * sheen + (base[c] + 1.0) / 2.0 * rim, 1.0);
            ++count;
        }
    // Even a tube with alpha 1 covers only a fifth of the ball's colour.
    const double alpha = tube[3] * 0.2;
    const double glassLight = 0.55 + 0.45 * std::max(dot(v, l), 0.0);
    Rgb out{};
    for (int c = 0; c < 3; ++c) out[c] = std::min(tube[c] * glassLight * alpha + sum[c] / count * (1.0 - alpha), 1.0);
    return out;
}

}  // namespace testsupport::colour
