#pragma once
// The colour-blind symbols: one flat shape per ball look, told apart by outline alone at phone
// size (a dot, a triangle, a square, a star, a plus, a heart, a diamond, a cross, a ring, an
// hourglass, three dots and two bars). Each is a mesh in the xy plane facing -z, y up, within a
// circle one unit across, rim included; its rim is the same shape grown by RIM (before the set
// is scaled to fit), drawn dark behind the light fill so it reads on light and dark balls alike.

#include <memory>

namespace Render {
class Mesh;
}

namespace BallSymbols {

inline constexpr int COUNT = 12;
inline constexpr float RIM = 0.085f;  // the rim's width, as drawn before the fit (about 0.07 after)

const char* Name(int index);  // "dot", "triangle" ...; "" outside 0..COUNT-1
// The shared meshes of symbol `index` (null outside 0..COUNT-1).
std::shared_ptr<Render::Mesh> Fill(int index);
std::shared_ptr<Render::Mesh> Rim(int index);

}  // namespace BallSymbols
