#pragma once
// Shader bodies. They use only what GLSL ES 3.00 also has, so a GLES 3.0 back end prepends
// "#version 300 es" where the desktop one prepends "#version 330 core".

namespace Render::Shaders {

// Lit surfaces: world position, normal and the object-space height for the fragment stage.
extern const char* const SURFACE_VERTEX;
// Glossy balls: diffuse, a hemisphere ambient, a tight highlight and a rim light.
extern const char* const BALL_FRAGMENT;
// Unlit: the colour, a little darker at the bottom of the shape than at its top.
extern const char* const FLAT_FRAGMENT;
// Glass and dimming bodies, premultiplied alpha.
extern const char* const GLASS_FRAGMENT;
// A triangle covering the view, for the background.
extern const char* const FILL_VERTEX;
extern const char* const FILL_FRAGMENT;
// Particle pieces: world-space quads built on the CPU, in their own colour and alpha.
extern const char* const PARTICLE_VERTEX;
extern const char* const PARTICLE_FRAGMENT;
// A kept layer laid over the view pixel for pixel (with FILL_VERTEX), premultiplied.
extern const char* const LAYER_FRAGMENT;
// The screens' triangles: points mapped by u_ViewProjection, the vertex colour times the texture.
extern const char* const GUI_VERTEX;
extern const char* const GUI_FRAGMENT;

}  // namespace Render::Shaders
