/*
 * GLSL stage bodies held as plain strings, to be joined into programs at run time. Three fragment
 * bodies (ball, flat, glass) read outputs of the one surface vertex stage. The fill triangle
 * serves both the background and the layer copy, while particles and screens have vertex stages of
 * their own. Stages link by name and type, so renaming a v_ variable in one body breaks its
 * partners at link time, not in the C++ build. No body carries a #version line, which has to come
 * before its text.
 */
#include "platform/render/Shaders.h"

namespace Render::Shaders {

// v_LocalY is taken before u_Model, so shading by height follows the shape however it is turned or
// scaled. v_Normal is not unit length here; the ball and glass stages normalise it after
// interpolation.
const char* const SURFACE_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out float v_LocalY;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_LocalY = a_Position.y;
    gl_Position = u_ViewProjection * world;
}
)";

// The highlight is narrow because of its power: at h = 0.9, h^64 is about 0.001 while h^12 is
// still 0.28. Colour leaves unmultiplied by alpha, unlike the glass.
const char* const BALL_FRAGMENT = R"(
precision highp float;

in vec3 v_WorldPosition;
in vec3 v_Normal;
in float v_LocalY;

uniform vec4 u_Color;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;  // towards the light, unit length

out vec4 o_Color;

void main() {
    vec3 n = normalize(v_Normal);
    // Two-sided surfaces (drawn without culling) are lit on the side that is seen; culled
    // shapes only ever show their front faces.
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    vec3 l = u_LightDirection;
    float diffuse = max(dot(n, l), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    // Powers by squaring: a software renderer pays dearly for pow().
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h4 = (h * h) * (h * h);
    float h16 = (h4 * h4) * (h4 * h4);
    float highlight = (h16 * h16) * (h16 * h16);  // h^64: a small, sharp highlight
    float sheen = h4 * h4 * h4;                  // h^12: its soft halo
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge;
    vec3 base = u_Color.rgb;
    vec3 colour = base * (0.22 + 0.18 * sky + 0.72 * diffuse)
                + vec3(0.9) * highlight + base * 0.18 * sheen
                + mix(base, vec3(1.0), 0.5) * 0.5 * rim;
    o_Color = vec4(min(colour, vec3(1.0)), u_Color.a);
}
)";

// The shade runs from 0.8 at the bottom through 1.025 in the middle to 1.25 at the top, so bright
// colours reach the clamp: 0.9 * 1.25 becomes 1.
const char* const FLAT_FRAGMENT = R"(
precision highp float;

in float v_LocalY;

uniform vec4 u_Color;

out vec4 o_Color;

void main() {
    // Unit shapes span local y -0.5 .. 0.5.
    float shade = 0.8 + 0.45 * clamp(v_LocalY + 0.5, 0.0, 1.0);
    o_Color = vec4(min(u_Color.rgb * shade, vec3(1.0)), u_Color.a);
}
)";

const char* const GLASS_FRAGMENT = R"(
precision highp float;

in vec3 v_WorldPosition;
in vec3 v_Normal;
in float v_LocalY;

uniform vec4 u_Color;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;
uniform float u_Density;     // how much more solid than the body this part is (the lip)
uniform float u_BottomY;     // lowest point of the glass, object space
uniform float u_BottomDepth; // height of the thick bottom

out vec4 o_Color;

void main() {
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    vec3 l = u_LightDirection;
    float edge = 1.0 - abs(dot(n, v));
    float fresnel = edge * edge * sqrt(edge);
    // Light materials read as glass, clear in the middle and bright at the edges; dark ones as a
    // tinted body of even density, as a dimming overlay wants.
    float glassness = max(u_Color.r, max(u_Color.g, u_Color.b));
    float body = mix(1.0, 0.2 + 1.6 * fresnel, glassness);
    float density = mix(1.0, u_Density, glassness);
    float bottom = 1.0 - smoothstep(u_BottomY, u_BottomY + u_BottomDepth, v_LocalY);
    float alpha = clamp(u_Color.a * body * density + 0.3 * bottom * glassness * u_Color.a, 0.0, 0.95);

    float diffuse = max(dot(n, l), 0.0);
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h4 = (h * h) * (h * h);
    float h16 = (h4 * h4) * (h4 * h4);
    float highlight = (h16 * h16) * (h16 * h16);  // h^64
    // A second, broader reflection from the mirrored light runs down the other side of the glass.
    float s = max(dot(n, normalize(vec3(-l.x, l.y, l.z) + v)), 0.0);
    float s4 = (s * s) * (s * s);
    float s8 = s4 * s4;
    float streak = s8 * s8 * s8 * s4 * 0.35;  // s^28
    vec3 lit = u_Color.rgb * (0.55 + 0.45 * diffuse);
    vec3 shine = vec3(1.0) * (highlight + streak) * glassness;
    o_Color = vec4(lit * alpha + shine, alpha);
}
)";

// Needs no vertex buffer: ids 0, 1, 2 give p = (0,0), (2,0), (0,2), hence clip corners (-1,-1),
// (3,-1), (-1,3). With z = w = 1 it lies at the far plane, where a depth test against a buffer
// cleared to 1 must accept equality.
const char* const FILL_VERTEX = R"(
out vec2 v_Uv;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The colour is 1.8 times as bright at the glow's centre; the glow ends where dot(q, q) reaches 1
// / 2.6, about 0.62 from it. At corner (0,0) the dot is 0.62, so nothing is added.
const char* const FILL_FRAGMENT = R"(
precision highp float;

in vec2 v_Uv;

uniform vec4 u_Color;

out vec4 o_Color;

void main() {
    // A soft glow behind the board that fades to the material's own colour well before the
    // edges, so the corners show exactly the colour the scene asked for.
    vec2 q = (v_Uv - vec2(0.5, 0.55)) * vec2(1.0, 1.1);
    float glow = max(1.0 - dot(q, q) * 2.6, 0.0);
    o_Color = vec4(u_Color.rgb * (1.0 + 0.8 * glow * glow), u_Color.a);
}
)";

// There is no model matrix, so positions must already be in world space.
const char* const PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;

uniform mat4 u_ViewProjection;

out vec4 v_Color;

void main() {
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

const char* const PARTICLE_FRAGMENT = R"(
precision highp float;

in vec4 v_Color;

out vec4 o_Color;

void main() {
    o_Color = v_Color;
}
)";

// gl_FragCoord sits at pixel centres, so 10.5 truncates to texel 10. The layer must match the
// framebuffer's size and origin; a clipped draw still reads the right texels.
const char* const LAYER_FRAGMENT = R"(
precision highp float;

uniform sampler2D u_Layer;

out vec4 o_Color;

void main() {
    o_Color = texelFetch(u_Layer, ivec2(gl_FragCoord.xy), 0);
}
)";

// a_Color must arrive as 0 to 1, so byte colours need a normalised attribute.
const char* const GUI_VERTEX = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;

uniform mat4 u_ViewProjection;

out vec2 v_Uv;
out vec4 v_Color;

void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 0.0, 1.0);
}
)";

// A white texel with alpha 0.5 turns (1, 0.5, 0, 0.8) into (1, 0.5, 0, 0.4): coverage scales alpha
// alone, and the colour stays straight.
const char* const GUI_FRAGMENT = R"(
precision mediump float;

uniform sampler2D u_Texture;

in vec2 v_Uv;
in vec4 v_Color;

out vec4 o_Color;

void main() {
    o_Color = v_Color * texture(u_Texture, v_Uv);
}
)";

}  // namespace Render::Shaders
