// The OpenGL side of the renderer: the only file that includes GL. Core profile 3.3, using
// nothing GLES 3.0 lacks, with prototypes from the system's headers and libGL.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Shaders.h"
#include "platform/scene/Log.h"
#include "platform/scene/World.h"

namespace Render {

namespace {

constexpr const char* GLSL_VERSION = "#version 330 core\n";
const glm::vec3 LIGHT_DIRECTION = glm::normalize(glm::vec3(-0.45f, 0.8f, -0.55f));  // towards the light
constexpr float LIP_DENSITY = 2.6f;
constexpr float THICK_BOTTOM = 0.45f;
constexpr float OPAQUE_ALPHA = 0.999f;
constexpr int PARTICLE_FLOATS = 7;  // x y z, r g b a
constexpr int PARTICLE_CORNERS = 6; // two triangles a piece
constexpr float MIN_EDGE_ON = 0.15f; // a tumbling strip seen edge-on keeps this much of its length

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;

    // Again on the same object replaces the contents (a mesh the game edits).
    void Upload(const MeshData& data, GLenum usage = GL_STATIC_DRAW) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ebo);
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), usage);
        constexpr GLsizei stride = MeshData::FLOATS_PER_VERTEX * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        // GL takes attribute offsets as pointers.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        count = static_cast<GLsizei>(data.indices.size());
    }
    void Draw() const {
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    }
    void Release() {
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ebo = 0;
    }
};

GLuint Compile(GLenum stage, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[] = {GLSL_VERSION, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

struct Program {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, cameraPosition = -1,
          lightDirection = -1, density = -1, bottomY = -1, bottomDepth = -1;

    bool Build(const char* vertex, const char* fragment, std::string& error) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
        if (!vs) return false;
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
        if (!fs) {
            glDeleteShader(vs);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("shader link: ") + log;
            return false;
        }
        model = glGetUniformLocation(id, "u_Model");
        viewProjection = glGetUniformLocation(id, "u_ViewProjection");
        normalMatrix = glGetUniformLocation(id, "u_NormalMatrix");
        color = glGetUniformLocation(id, "u_Color");
        cameraPosition = glGetUniformLocation(id, "u_CameraPosition");
        lightDirection = glGetUniformLocation(id, "u_LightDirection");
        density = glGetUniformLocation(id, "u_Density");
        bottomY = glGetUniformLocation(id, "u_BottomY");
        bottomDepth = glGetUniformLocation(id, "u_BottomDepth");
        return true;
    }
    void Release() {
        if (id) glDeleteProgram(id);
        id = 0;
    }
};

struct Item {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float depth;  // distance ahead of the camera, for sorting
    const Mesh* custom = nullptr;  // Custom shapes: the filter's mesh, alive through the frame
};

// A game-edited mesh on the GPU, uploaded again whenever its version moves on.
struct CustomMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    GpuMesh gpu;
};

MeshData Interleave(const Mesh& mesh) {
    MeshData data;
    const auto& vertices = mesh.Vertices();
    const auto& normals = mesh.Normals();
    data.vertices.reserve(vertices.size() * MeshData::FLOATS_PER_VERTEX);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        data.vertices.insert(data.vertices.end(), {vertices[i].x, vertices[i].y, vertices[i].z, n.x, n.y, n.z});
    }
    data.indices = mesh.Indices();
    return data;
}

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    bool software = false;
    Program ball, glass, fill, particle, flat;
    GpuMesh sphere, tubeBody, tubeRim, quad, pointer;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLsizeiptr particleCapacity = 0;  // bytes the particle buffer holds
    std::vector<float> particleVertices;
    std::unordered_map<const Mesh*, CustomMesh> customMeshes;
    FrameStats stats;
    std::vector<Item> background, opaque, transparent;
    std::vector<const ParticleBurst*> bursts;
    bool warnedNoCamera = false;

    void Collect(const Engine::GameObject& object, const glm::mat4& view) {
        if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
        for (const MeshRenderer* r : object.GetComponents<MeshRenderer>()) {
            if (!r->Enabled() || !r->material) continue;
            const Mesh* custom = nullptr;
            if (r->shape == Shape::Custom) {
                custom = CustomMeshOf(object);
                if (!custom) continue;
            }
            const glm::mat4 model = object.transform().LocalToWorld();
            const float depth = (view * model[3]).z;
            if (r->shape == Shape::Quad && r->fillsView) {
                background.push_back({r, model, depth, custom});
            } else if (r->shape != Shape::Tube && r->material->color.a >= OPAQUE_ALPHA) {
                opaque.push_back({r, model, depth, custom});
            } else {
                transparent.push_back({r, model, depth, custom});
            }
        }
        for (const ParticleBurst* b : object.GetComponents<ParticleBurst>())
            if (b->Enabled() && b->IsPlaying()) bursts.push_back(b);
        for (const auto& child : object.Children()) Collect(*child, view);
    }

    // The mesh a Custom renderer draws, uploaded if new or changed; null when there is none.
    const Mesh* CustomMeshOf(const Engine::GameObject& object) {
        const auto* filter = object.GetComponent<MeshFilter>();
        if (!filter || !filter->Enabled()) return nullptr;
        const std::shared_ptr<Mesh> mesh = filter->mesh;
        const Mesh* raw = mesh.get();
        if (!raw || raw->Indices().empty()) return nullptr;
        CustomMesh& entry = customMeshes[raw];
        // A new mesh, or another one that now lives where a released one was.
        if (entry.source.lock() != mesh || entry.version != raw->Version() || !entry.gpu.vao) {
            entry.gpu.Upload(Interleave(*raw), GL_DYNAMIC_DRAW);
            entry.source = mesh;
            entry.version = raw->Version();
        }
        return raw;
    }

    // GL objects of meshes the game no longer holds.
    void ReleaseDeadMeshes() {
        for (auto it = customMeshes.begin(); it != customMeshes.end();) {
            if (it->second.source.expired()) {
                it->second.gpu.Release();
                it = customMeshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void SetObject(const Program& p, const glm::mat4& model, const glm::vec4& color) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(p.color, 1, glm::value_ptr(color));
    }
    static void SetCamera(const Program& p, const glm::mat4& viewProjection, const glm::vec3& eye) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.cameraPosition, 1, glm::value_ptr(eye));
        glUniform3fv(p.lightDirection, 1, glm::value_ptr(LIGHT_DIRECTION));
    }
    const GpuMesh& MeshOf(const Item& item) const {
        switch (item.renderer->shape) {
            case Shape::Sphere: return sphere;
            case Shape::Tube: return tubeBody;
            case Shape::Pointer: return pointer;
            case Shape::Custom: return customMeshes.at(item.custom).gpu;
            case Shape::Quad: break;
        }
        return quad;
    }
    // Custom meshes are open surfaces as often as not: both of their sides show.
    static void SetCulling(const Item& item) {
        if (item.renderer->shape == Shape::Custom) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
    }

    // Drawn after the opaque shapes at the far plane, so the pixels they cover are skipped.
    void DrawBackground() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(fill.id);
        glBindVertexArray(emptyVao);
        for (const Item& item : background) {
            const glm::vec4 c = item.renderer->material->color;
            if (c.a < OPAQUE_ALPHA) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glUniform4fv(fill.color, 1, glm::value_ptr(c));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }

    void DrawOpaque(const glm::mat4& viewProjection, const glm::vec3& eye) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Near to far, so what is hidden behind a ball (most of the water) is never shaded.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
        for (const bool unlit : {false, true}) {
            const Program& program = unlit ? flat : ball;
            SetCamera(program, viewProjection, eye);
            for (const Item& item : opaque) {
                if (item.renderer->unlit != unlit) continue;
                SetCulling(item);
                SetObject(program, item.model, item.renderer->material->color);
                MeshOf(item).Draw();
            }
        }
    }

    void DrawTransparent(const glm::mat4& viewProjection, const glm::vec3& eye) {
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        SetCamera(glass, viewProjection, eye);
        glUniform1f(glass.bottomY, TubeShape::BOTTOM);
        glUniform1f(glass.bottomDepth, THICK_BOTTOM);
        SetCamera(ball, viewProjection, eye);
        for (const Item& item : transparent) {
            const glm::vec4 c = item.renderer->material->color;
            if (item.renderer->shape == Shape::Tube) {
                // Glass is premultiplied: its highlights add light without hiding what is behind.
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUseProgram(glass.id);
                SetObject(glass, item.model, c);
                // The near wall only: the far one, seen through it, costs a software renderer
                // a second pass over every tube for little the eye picks out.
                glUniform1f(glass.density, 1.0f);
                glEnable(GL_CULL_FACE);  // a Custom shape before may have turned it off
                glCullFace(GL_BACK);
                tubeBody.Draw();
                glUniform1f(glass.density, LIP_DENSITY);
                tubeRim.Draw();
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glUseProgram(ball.id);
                SetCulling(item);
                SetObject(ball, item.model, c);
                MeshOf(item).Draw();
            }
        }
        glDepthMask(GL_TRUE);
    }

    // Every piece as a quad facing the camera, turned by its spin and shortened by its tumble,
    // all in one buffer and one draw.
    int DrawParticles(const glm::mat4& view, const glm::mat4& viewProjection) {
        particleVertices.clear();
        const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
        const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
        int pieces = 0;
        for (const ParticleBurst* burst : bursts) {
            for (const ParticleBurst::Particle& p : burst->Particles()) {
                const float alpha = burst->Alpha(p);
                if (!(alpha > 0.0f)) continue;
                const float tumble = std::abs(std::cos(p.flip));
                const float halfWidth = 0.5f * p.extent.x;
                const float halfLength = 0.5f * p.extent.y * std::max(tumble, MIN_EDGE_ON);
                const float c = std::cos(p.angle), s = std::sin(p.angle);
                const glm::vec3 across = (right * c + up * s) * halfWidth;
                const glm::vec3 along = (up * c - right * s) * halfLength;
                // Paper catches the light as it turns: brighter face on, darker edge on.
                const glm::vec3 rgb = glm::vec3(p.color) * (0.7f + 0.3f * tumble);
                const glm::vec3 corners[PARTICLE_CORNERS] = {
                    p.position - across - along, p.position + across - along, p.position + across + along,
                    p.position - across - along, p.position + across + along, p.position - across + along};
                for (const glm::vec3& q : corners)
                    particleVertices.insert(particleVertices.end(), {q.x, q.y, q.z, rgb.r, rgb.g, rgb.b, alpha});
                ++pieces;
            }
        }
        if (pieces == 0) return 0;

        const auto bytes = static_cast<GLsizeiptr>(particleVertices.size() * sizeof(float));
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        if (bytes > particleCapacity) particleCapacity = std::max(bytes, particleCapacity * 2);
        // Orphaned each frame, so the driver need not wait for the last frame's draw to finish.
        glBufferData(GL_ARRAY_BUFFER, particleCapacity, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, particleVertices.data());

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glUseProgram(particle.id);
        glUniformMatrix4fv(particle.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glDrawArrays(GL_TRIANGLES, 0, pieces * PARTICLE_CORNERS);
        glDepthMask(GL_TRUE);
        return pieces;
    }

    void MakeParticleBuffer() {
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        constexpr GLsizei stride = PARTICLE_FLOATS * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
    }
};

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // Whatever Init got as far as building goes; parts never built have no name and are skipped.
    for (Program* p : {&m_Impl->ball, &m_Impl->glass, &m_Impl->fill, &m_Impl->particle}) p->Release();
    for (GpuMesh* m : {&m_Impl->sphere, &m_Impl->tubeBody, &m_Impl->tubeRim, &m_Impl->quad, &m_Impl->pointer}) m->Release();
    for (auto& [mesh, custom] : m_Impl->customMeshes) custom.gpu.Release();
    if (m_Impl->emptyVao) glDeleteVertexArrays(1, &m_Impl->emptyVao);
    if (m_Impl->particleVbo) glDeleteBuffers(1, &m_Impl->particleVbo);
    if (m_Impl->particleVao) glDeleteVertexArrays(1, &m_Impl->particleVao);
}

bool Renderer::Init(std::string& error) {
    if (m_Impl->ready) return true;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        error = "OpenGL 3.3 is needed, the context has " + std::to_string(major) + "." + std::to_string(minor);
        return false;
    }
    Impl& d = *m_Impl;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    d.software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                 name.find("swrast") != std::string::npos || name.find("Software") != std::string::npos;
    if (!d.ball.Build(Shaders::SURFACE_VERTEX, Shaders::BALL_FRAGMENT, error) ||
        !d.flat.Build(Shaders::SURFACE_VERTEX, Shaders::FLAT_FRAGMENT, error) ||
        !d.glass.Build(Shaders::SURFACE_VERTEX, Shaders::GLASS_FRAGMENT, error) ||
        !d.fill.Build(Shaders::FILL_VERTEX, Shaders::FILL_FRAGMENT, error) ||
        !d.particle.Build(Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT, error))
        return false;
    // Lighting is per pixel, so silhouettes alone set the tessellation; a software renderer pays
    // for every triangle.
    d.sphere.Upload(d.software ? SphereMesh(0.5f, 16, 10) : SphereMesh(0.5f, 20, 12));
    d.tubeBody.Upload(TubeBodyMesh(24));
    d.tubeRim.Upload(TubeRimMesh(24));
    d.quad.Upload(QuadMesh());
    d.pointer.Upload(PointerMesh(16));
    glGenVertexArrays(1, &d.emptyVao);
    d.MakeParticleBuffer();
    // Our meshes wind counter-clockwise about their outward normals; seen through the
    // left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    d.ready = true;
    return true;
}

bool Renderer::Ready() const { return m_Impl->ready; }

bool Renderer::Software() const { return m_Impl->software; }

const Renderer::FrameStats& Renderer::LastFrame() const { return m_Impl->stats; }

void Renderer::Draw(int width, int height) {
    Impl& d = *m_Impl;
    d.stats = {};
    if (!d.ready || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);

    Camera* camera = Camera::Main();
    const glm::vec4 clear = camera ? camera->clearColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) {
        if (!d.warnedNoCamera) Engine::Log::Warning("Renderer: the scene has no active camera");
        d.warnedNoCamera = true;
        return;
    }
    d.stats.camera = true;

    camera->aspect = static_cast<float>(width) / static_cast<float>(height);
    if (auto* fit = camera->GetComponent<FitCamera>()) fit->Refit();
    const glm::mat4 view = camera->View();
    const glm::mat4 viewProjection = camera->Projection() * view;
    const glm::vec3 eye = camera->Position();

    d.background.clear();
    d.opaque.clear();
    d.transparent.clear();
    d.bursts.clear();
    d.ReleaseDeadMeshes();
    for (Engine::GameObject* root : Engine::World::Instance().Roots()) d.Collect(*root, view);
    d.stats.background = static_cast<int>(d.background.size());
    d.stats.opaque = static_cast<int>(d.opaque.size());
    d.stats.transparent = static_cast<int>(d.transparent.size());

    d.DrawOpaque(viewProjection, eye);
    d.DrawBackground();
    d.DrawTransparent(viewProjection, eye);
    d.stats.particles = d.DrawParticles(view, viewProjection);
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::Finish() { glFinish(); }

Image Renderer::ReadPixels(int width, int height) const {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows run bottom up; pictures read top down.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

}  // namespace Render
