/*
 * Builds the fill and rim meshes of the symbols once, on first use, and hands out shared pointers
 * to them. Pieces describes a symbol as convex polygons, discs and rings, and a Builder turns each
 * piece into triangles, grown by RIM for the rim. Meshes runs over the symbols twice: first to
 * measure the rims at scale 1, then to build everything at the one scale that fits.
 */
#include "board/BallSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshFilter.h"

namespace BallSymbols {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// A step is 11.25 degrees. The same count serves discs, rings and the rounded corners of grown
// polygons.
constexpr int ROUND = 32;  // segments of a full circle

// A symbol is a union of simple convex pieces; growing each piece grows the union.
struct Piece {
    enum class Kind { Polygon, Disc, Ring } kind = Kind::Polygon;
    std::vector<glm::vec2> points;  // Polygon: convex, any winding
    glm::vec2 centre{0.0f};         // Disc, Ring
    float inner = 0.0f, outer = 0.0f;
};

Piece Polygon(std::vector<glm::vec2> points) { return {Piece::Kind::Polygon, std::move(points), {}, 0.0f, 0.0f}; }
Piece Disc(glm::vec2 centre, float radius) { return {Piece::Kind::Disc, {}, centre, 0.0f, radius}; }
Piece Ring(glm::vec2 centre, float inner, float outer) { return {Piece::Kind::Ring, {}, centre, inner, outer}; }

// A straight bar from a to b, halfWidth either side.
Piece Bar(glm::vec2 a, glm::vec2 b, float halfWidth) {
    // The ends must differ, since a zero vector cannot be normalised. For (-0.40, 0) to (0.40, 0)
    // with half width 0.12, side is (0, 1) and the corners lie at x = ±0.40, y = ±0.12, so the
    // ends are flat and add no length.
    const glm::vec2 along = glm::normalize(b - a);
    const glm::vec2 side(-along.y, along.x);
    return Polygon({a + side * halfWidth, b + side * halfWidth, b - side * halfWidth, a - side * halfWidth});
}

// Angles run counter-clockwise from the x axis, so 90 degrees points up.
glm::vec2 Polar(float radius, float degrees) {
    const float a = degrees * PI / 180.0f;
    return {radius * std::cos(a), radius * std::sin(a)};
}

std::vector<Piece> Pieces(int index) {
    switch (index) {
        case 0: return {Disc({0.0f, 0.0f}, 0.23f)};  // dot: small, so it is not a square at a glance
        case 1: return {Polygon({{0.0f, 0.43f}, {-0.42f, -0.31f}, {0.42f, -0.31f}})};  // triangle
        case 2: return {Polygon({{-0.31f, -0.31f}, {0.31f, -0.31f}, {0.31f, 0.31f}, {-0.31f, 0.31f}})};  // square
        case 3: {  // star: a pentagon and its five points
            std::vector<Piece> star;
            star.reserve(6);
            std::vector<glm::vec2> core;
            core.reserve(5);
            // The inner corners lie halfway between the tips: 126, 198, 270, 342 and 414 (that is,
            // 54) degrees, while the tips start at 90. Tip i therefore stands between corners i
            // and i - 1, and (i + 4) % 5 is that i - 1 wrapped: tip 0 at 90 degrees uses corners 0
            // (126) and 4 (54).
            for (int i = 0; i < 5; ++i) core.push_back(Polar(0.19f, 90.0f + 36.0f + 72.0f * static_cast<float>(i)));
            star.push_back(Polygon(core));
            for (int i = 0; i < 5; ++i)
                star.push_back(Polygon({Polar(0.46f, 90.0f + 72.0f * static_cast<float>(i)), core[static_cast<std::size_t>(i)],
                                        core[static_cast<std::size_t>((i + 4) % 5)]}));
            return star;
        }
        case 4: return {Bar({-0.40f, 0.0f}, {0.40f, 0.0f}, 0.12f), Bar({0.0f, -0.40f}, {0.0f, 0.40f}, 0.12f)};  // plus
        // The wedge's upper corners lie about 0.2025 from the nearer disc centre, almost exactly
        // on the 0.20 circle, so the straight sides run on from the round tops.
        case 5: return {Disc({-0.18f, 0.13f}, 0.20f), Disc({0.18f, 0.13f}, 0.20f),  // heart
                        Polygon({{-0.37f, 0.06f}, {0.37f, 0.06f}, {0.0f, -0.40f}})};
        case 6: return {Polygon({{0.0f, 0.44f}, {0.34f, 0.0f}, {0.0f, -0.44f}, {-0.34f, 0.0f}})};  // diamond
        case 7: return {Bar({-0.29f, -0.29f}, {0.29f, 0.29f}, 0.11f), Bar({-0.29f, 0.29f}, {0.29f, -0.29f}, 0.11f)};  // cross
        case 8: return {Ring({0.0f, 0.0f}, 0.19f, 0.38f)};  // ring
        case 9: return {Polygon({{-0.33f, 0.40f}, {0.33f, 0.40f}, {0.0f, 0.0f}}),  // hourglass
                        Polygon({{-0.33f, -0.40f}, {0.0f, 0.0f}, {0.33f, -0.40f}})};
        case 10: return {Disc({0.0f, 0.24f}, 0.15f), Disc({-0.23f, -0.17f}, 0.15f), Disc({0.23f, -0.17f}, 0.15f)};  // three dots
        case 11: return {Bar({-0.36f, 0.16f}, {0.36f, 0.16f}, 0.1f), Bar({-0.36f, -0.16f}, {0.36f, -0.16f}, 0.1f)};  // bars
        // No pieces means an empty mesh, so raising COUNT needs a new case here as well as a name
        // in Name.
        default: return {};
    }
}

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the three are in line.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull, counter-clockwise (Andrew's monotone chain).
std::vector<glm::vec2> Hull(std::vector<glm::vec2> points) {
    // The chains below rely on this order, by x and then by y. The input must not be empty,
    // because size() - 1 further down would wrap round.
    std::sort(points.begin(), points.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<glm::vec2> hull(2 * points.size());
    std::size_t k = 0;
    // The lower chain, left to right. A point that does not make a left turn is dropped, which
    // also removes duplicates and points along a straight side.
    for (const glm::vec2 p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // The upper chain, from the second-last point back to the first. The bound in lower keeps it
    // from removing points of the finished lower chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The walk ends on the point it began with, so the last entry is dropped: the four corners of
    // a square give k = 5 and a hull of 4.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Collects the triangles of one flat mesh at depth z. Pieces are appended side by side and may
// overlap; they are not merged into one outline.
class Builder {
public:
    Builder(float z, float scale) : m_Z(z), m_Scale(scale) {}

    // The growth is applied in the units of Pieces and Vertex scales the result, so a rim shrinks
    // together with its shape.
    void Add(const Piece& piece, float grow) {
        switch (piece.kind) {
            case Piece::Kind::Polygon: {
                std::vector<glm::vec2> points = piece.points;
                if (grow > 0.0f) {  // the piece swept by a disc: round corners, straight sides
                    std::vector<glm::vec2> swept;
                    // Every corner contributes a circle of 32 points and the hull keeps the outer
                    // ones. Without growth this is skipped, so the fill keeps its sharp corners.
                    for (const glm::vec2 p : piece.points)
                        for (int i = 0; i < ROUND; ++i) swept.push_back(p + Polar(grow, 360.0f * static_cast<float>(i) / ROUND));
                    points = Hull(std::move(swept));
                }
                Fan(points);
                break;
            }
            case Piece::Kind::Disc: {
                std::vector<glm::vec2> points;
                points.reserve(ROUND);
                for (int i = 0; i < ROUND; ++i) points.push_back(piece.centre + Polar(piece.outer + grow, 360.0f * static_cast<float>(i) / ROUND));
                Fan(points);
                break;
            }
            case Piece::Kind::Ring: {
                // A ring grows both ways: 0.19 to 0.38 becomes 0.105 to 0.465 with RIM. The lower
                // limit stops a small hole from getting a negative radius.
                const float inner = std::max(0.0f, piece.inner - grow), outer = piece.outer + grow;
                const auto first = static_cast<std::uint32_t>(m_Vertices.size());
                for (int i = 0; i < ROUND; ++i) {
                    const float a = 360.0f * static_cast<float>(i) / ROUND;
                    Vertex(piece.centre + Polar(inner, a));
                    Vertex(piece.centre + Polar(outer, a));
                }
                for (std::uint32_t i = 0; i < ROUND; ++i) {
                    // Vertices alternate inner and outer, so a and b are this segment's pair and c
                    // and d the next one's. The modulo joins segment 31 back to pair 0 and closes
                    // the ring.
                    const std::uint32_t a = first + 2 * i, b = a + 1, c = first + 2 * ((i + 1) % ROUND), d = c + 1;
                    m_Indices.insert(m_Indices.end(), {a, b, c, c, b, d});
                }
                break;
            }
        }
    }

    // Moves the collected data out, so call it once, after the last Add.
    std::shared_ptr<Render::Mesh> Mesh() {
        auto mesh = std::make_shared<Render::Mesh>();
        mesh->SetTriangles(std::move(m_Vertices), std::move(m_Indices));
        mesh->RecalculateNormals();
        return mesh;
    }

private:
    void Vertex(glm::vec2 p) { m_Vertices.emplace_back(p.x * m_Scale, p.y * m_Scale, m_Z); }
    // Triangles spread from the first point, which fills the outline correctly only if it is
    // convex. Five points give three triangles; fewer than three give none.
    void Fan(const std::vector<glm::vec2>& points) {
        const auto first = static_cast<std::uint32_t>(m_Vertices.size());
        for (const glm::vec2 p : points) Vertex(p);
        for (std::uint32_t i = 1; i + 1 < points.size(); ++i) m_Indices.insert(m_Indices.end(), {first, first + i, first + i + 1});
    }

    float m_Z;
    float m_Scale;
    std::vector<glm::vec3> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
};

struct Set {
    std::array<std::shared_ptr<Render::Mesh>, COUNT> fill, rim;
};

const Set& Meshes() {
    static const Set set = [] {
        // One scale for all twelve, so the widest rim just fits the circle and the shapes keep
        // their sizes to one another.
        float widest = 0.0f;
        for (int i = 0; i < COUNT; ++i) {
            Builder rim(0.0f, 1.0f);
            for (const Piece& piece : Pieces(i)) rim.Add(piece, RIM);
            const auto mesh = rim.Mesh();
            for (const glm::vec3& p : mesh->Vertices()) widest = std::max(widest, glm::length(glm::vec2(p)));
        }
        // The widest point is a lower corner of the triangle: about 0.522 from the centre plus
        // 0.085 of rim, or 0.607. That makes the scale about 0.82.
        const float scale = 0.5f / widest;
        Set s;
        for (int i = 0; i < COUNT; ++i) {
            // The rim lies a little behind the fill, away from the camera, so the fill covers it.
            Builder fill(0.0f, scale), rim(0.02f, scale);
            for (const Piece& piece : Pieces(i)) {
                fill.Add(piece, 0.0f);
                rim.Add(piece, RIM);
            }
            s.fill[static_cast<std::size_t>(i)] = fill.Mesh();
            s.rim[static_cast<std::size_t>(i)] = rim.Mesh();
        }
        return s;
    }();
    return set;
}

}  // namespace

const char* Name(int index) {
    static constexpr std::array<const char*, COUNT> NAMES = {"dot",   "triangle", "square", "star",      "plus",       "heart",
                                                             "diamond", "cross",  "ring",   "hourglass", "three dots", "bars"};
    return index >= 0 && index < COUNT ? NAMES[static_cast<std::size_t>(index)] : "";
}

std::shared_ptr<Render::Mesh> Fill(int index) {
    // A bad index returns before Meshes is called, so it does not trigger the build. Callers share
    // one mesh per symbol, and a change to it would show wherever it is used.
    return index >= 0 && index < COUNT ? Meshes().fill[static_cast<std::size_t>(index)] : nullptr;
}

std::shared_ptr<Render::Mesh> Rim(int index) {
    return index >= 0 && index < COUNT ? Meshes().rim[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace BallSymbols
