// The OpenGL side of the renderer: the only file that includes GL. Core profile 3.3, using
// nothing GLES 3.0 lacks, with prototypes from the system's headers and libGL; in the browser
// the same calls are WebGL 2's.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim
#endif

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

#ifdef __EMSCRIPTEN__
constexpr const char* GLSL_VERSION = "#version 300 es\n";
#else
constexpr const char* GLSL_VERSION = "#version 330 core\n";
#endif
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

// A linked program as the GL driver's own binary: loading it takes no shader compiler.
struct ProgramBinary {
    GLenum format = 0;
    std::vector<std::uint8_t> data;
};

struct Program {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, cameraPosition = -1,
          lightDirection = -1, density = -1, bottomY = -1, bottomDepth = -1;

    // With retrievable, the driver is asked to keep the program's binary for Save.
    bool Build(const char* vertex, const char* fragment, std::string& error, bool retrievable = false) {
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
#ifndef __EMSCRIPTEN__
        if (retrievable) glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#else
        (void)retrievable;
#endif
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
        FindUniforms();
        return true;
    }
    // Links from a binary Save made in this context; false, with nothing kept, when the driver
    // refuses it (a driver may drop its binaries at any time: the caller builds from source).
    bool Load(const ProgramBinary& binary) {
#ifdef __EMSCRIPTEN__
        (void)binary;
        return false;
#else
        if (binary.data.empty()) return false;
        id = glCreateProgram();
        glProgramBinary(id, binary.format, binary.data.data(), static_cast<GLsizei>(binary.data.size()));
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            Release();
            return false;
        }
        FindUniforms();
        return true;
#endif
    }
    ProgramBinary Save() const {
        ProgramBinary binary;
#ifndef __EMSCRIPTEN__
        GLint length = 0;
        glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length <= 0) return binary;
        binary.data.resize(static_cast<std::size_t>(length));
        GLsizei written = 0;
        glGetProgramBinary(id, length, &written, &binary.format, binary.data.data());
        binary.data.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
#endif
        return binary;
    }
    void FindUniforms() {
        model = glGetUniformLocation(id, "u_Model");
        viewProjection = glGetUniformLocation(id, "u_ViewProjection");
        normalMatrix = glGetUniformLocation(id, "u_NormalMatrix");
        color = glGetUniformLocation(id, "u_Color");
        cameraPosition = glGetUniformLocation(id, "u_CameraPosition");
        lightDirection = glGetUniformLocation(id, "u_LightDirection");
        density = glGetUniformLocation(id, "u_Density");
        bottomY = glGetUniformLocation(id, "u_BottomY");
        bottomDepth = glGetUniformLocation(id, "u_BottomDepth");
    }
    void Release() {
        if (id) glDeleteProgram(id);
        id = 0;
    }
};

// Everything about a shape that shows in its pixels: two shapes with equal signatures draw alike.
struct Signature {
    const MeshRenderer* renderer = nullptr;
    Shape shape = Shape::Quad;
    bool unlit = false;
    bool fillsView = false;
    glm::mat4 model{1.0f};
    glm::vec4 color{0.0f};
    const Mesh* mesh = nullptr;  // Custom shapes: the mesh and the version drawn
    std::uint64_t version = 0;
    bool operator==(const Signature&) const = default;
};

struct Item {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float depth;  // distance ahead of the camera, for sorting
    const Mesh* custom = nullptr;  // Custom shapes: the filter's mesh, alive through the frame
    Signature signature{};
    bool live = false;  // changed since the last frame (or new in it)
};

// What a frame looks through and at what size.
struct ViewKey {
    int width = 0, height = 0;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec4 clear{0.0f};
    bool operator==(const ViewKey&) const = default;
};

// A rectangle of framebuffer pixels, GL's way up (origin bottom left).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the end
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const PixelRect& r) {
        if (r.Empty()) return;
        if (Empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0);
        y0 = std::min(y0, r.y0);
        x1 = std::max(x1, r.x1);
        y1 = std::max(y1, r.y1);
    }
    PixelRect Within(const PixelRect& r) const {
        PixelRect both{std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1), std::min(y1, r.y1)};
        return both.Empty() ? PixelRect{} : both;
    }
    std::int64_t Area() const { return Empty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0); }
};

// A shape's box in its own units: every pixel it can touch lies inside the box's projection.
struct LocalBox {
    glm::vec3 min{-0.5f}, max{0.5f};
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
    // The particles' program is built when first drawn (from a driver binary made at Init,
    // where the driver keeps them): every program costs the GL driver about 1 MB while it lives.
    Program ball, glass, fill, flat, particle;
    bool particleFailed = false;  // its build failed once (logged): the pieces go undrawn
    bool checked = false;         // Check passed: the context is one we can draw in
    bool canReleaseCompiler = false;  // the context has glReleaseShaderCompiler
    bool compilerReleased = false;    // ReleaseShaderCompiler ran: a later build takes it back

    // The programs a level at rest never draws (the particles', the layers'), kept as binaries
    // from Init where the driver has them, so building them later takes no compiler.
    bool keepsBinaries = false;
    ProgramBinary particleBinary, layerBinary;

    // A build after the compiler was let go brought it back with all it holds: let go again.
    void AfterLateBuild() {
        if (compilerReleased) ReleaseCompiler();
    }
    bool BuildLate(Program& program, const ProgramBinary& binary, const char* vertex, const char* fragment,
                   std::string& error) {
        if (program.Load(binary)) return true;
        const bool built = program.Build(vertex, fragment, error);
        AfterLateBuild();
        return built;
    }
    void ReleaseCompiler() {
#ifndef __EMSCRIPTEN__
        if (canReleaseCompiler) glReleaseShaderCompiler();
#endif
#ifdef __GLIBC__
        // What the compiler held goes back to the system, not only to the allocator, so the
        // memory the program keeps resident is what it uses.
        malloc_trim(0);
#endif
        compilerReleased = true;
    }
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

    // What changed since the last frame: every shape's signature and the pixels it covered,
    // and the view. A frame whose window still shows the last one need only draw the pixels of
    // the shapes that changed (where they were and where they are), clipped to them.
    struct Seen {
        Signature signature;
        PixelRect pixels;
        bool whole = false;  // covers what cannot be bounded (the view's background, a shape behind the eye)
    };
    std::unordered_map<const MeshRenderer*, Seen> lastSeen;
    std::optional<ViewKey> lastView;
    PixelRect lastParticles;  // the pixels the last frame's particle pieces covered
    bool lastParticlesBounded = true;
    ViewKey frameView;
    glm::mat4 viewMatrix{1.0f};
    PixelRect changed;        // this frame's changed pixels
    PixelRect changedShapes;  // of them, those of shapes (not particles)
    PixelRect changedPieces;  // and those of particle pieces, now and in the last frame
    bool changedWhole = true; // or all of them
    bool prepared = false;

    // Layers kept between frames for a framebuffer that holds the last frame: the scene as drawn
    // before its particles, and the screens on a transparent ground (premultiplied).
    struct Layer {
        GLuint framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        bool Make(int w, int h) {
            if (framebuffer && width == w && height == h) return true;
            Release();
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (!complete) {
                Release();
                return false;
            }
            width = w;
            height = h;
            return true;
        }
        void Release() {
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
            if (texture) glDeleteTextures(1, &texture);
            framebuffer = texture = 0;
            width = height = 0;
        }
    };
    Layer stillLayer, screensLayer;
    Program layerProgram;  // built the first time a layer is laid over the view
    bool stillValid = false;     // the scene's layer holds the scene without particles, but in `stale`
    PixelRect stale;             // where shapes changed since the scene's layer was drawn
    bool screensValid = false;
    std::uint64_t screensDrawn = 0;  // what the screens' layer holds

    // The framebuffer's pixels in `r` copied between the window and a layer.
    static void Copy(GLuint from, GLuint to, const PixelRect& r) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        if (from == 0) glReadBuffer(GL_BACK);
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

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

    // The fixed-function state of each pass, shared with Prewarm, which must draw in exactly
    // these states for the GL driver's variants to be the ones the frames use.
    static void OpaqueState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    static void BackgroundState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    }
    static void TransparentState() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    static void BlendStraight() {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    static void BlendPremultiplied() {
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Drawn after the opaque shapes at the far plane, so the pixels they cover are skipped.
    void DrawBackground() {
        BackgroundState();
        glUseProgram(fill.id);
        glBindVertexArray(emptyVao);
        for (const Item& item : background) {
            if (OutsideClip(item)) continue;
            const glm::vec4 c = item.renderer->material->color;
            if (c.a < OPAQUE_ALPHA) {
                glEnable(GL_BLEND);
                BlendStraight();
            } else {
                glDisable(GL_BLEND);
            }
            glUniform4fv(fill.color, 1, glm::value_ptr(c));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }

    // Opaque shapes, sorted in Prepare near to far, so what is hidden behind a ball (most of the
    // water) is never shaded.
    void DrawOpaque(const glm::mat4& viewProjection, const glm::vec3& eye) {
        OpaqueState();
        for (const bool unlit : {false, true}) {
            const Program& program = unlit ? flat : ball;
            SetCamera(program, viewProjection, eye);
            for (const Item& item : opaque) {
                if (OutsideClip(item)) continue;
                if (item.renderer->unlit != unlit) continue;
                SetCulling(item);
                SetObject(program, item.model, item.renderer->material->color);
                MeshOf(item).Draw();
            }
        }
    }

    // Transparent shapes, sorted in Prepare back to front.
    void DrawTransparent(const glm::mat4& viewProjection, const glm::vec3& eye) {
        TransparentState();
        SetCamera(glass, viewProjection, eye);
        glUniform1f(glass.bottomY, TubeShape::BOTTOM);
        glUniform1f(glass.bottomDepth, THICK_BOTTOM);
        SetCamera(ball, viewProjection, eye);
        for (const Item& item : transparent) {
            if (OutsideClip(item)) continue;
            const glm::vec4 c = item.renderer->material->color;
            if (item.renderer->shape == Shape::Tube) {
                // Glass is premultiplied: its highlights add light without hiding what is behind.
                BlendPremultiplied();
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
                BlendStraight();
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
        if (!particle.id && !particleFailed) {
            std::string error;
            if (!BuildLate(particle, particleBinary, Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT, error)) {
                Engine::Log::Error("Renderer: particles are not drawn: " + error);
                particle.Release();
                particleFailed = true;
            }
        }
        if (!particle.id) return 0;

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
        BlendStraight();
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

    static LocalBox BoxOf(const Item& item) {
        LocalBox box;
        switch (item.renderer->shape) {
            case Shape::Sphere: break;
            case Shape::Tube: {
                constexpr float R = TubeShape::RADIUS + TubeShape::RIM_THICKNESS;  // the lip stands out
                box.min = {-R, TubeShape::BOTTOM, -R};
                box.max = {R, TubeShape::TOP + TubeShape::RIM_THICKNESS, R};
                break;
            }
            case Shape::Quad:
                box.min.z = box.max.z = 0.0f;
                break;
            case Shape::Pointer:
                box.min = {-PointerShape::HEAD_RADIUS, 0.0f, -PointerShape::HEAD_RADIUS};
                box.max = {PointerShape::HEAD_RADIUS, PointerShape::HEIGHT, PointerShape::HEAD_RADIUS};
                break;
            case Shape::Custom:
                if (item.custom && !item.custom->Vertices().empty()) {
                    box.min = box.max = item.custom->Vertices().front();
                    for (const glm::vec3& v : item.custom->Vertices()) {
                        box.min = glm::min(box.min, v);
                        box.max = glm::max(box.max, v);
                    }
                }
                break;
        }
        return box;
    }

    // The pixels a shape can touch, with a pixel of margin for rasterisation; false when it
    // cannot be bounded (a background, or a corner at or behind the eye).
    static bool PixelsOf(const Item& item, const ViewKey& key, PixelRect& out) {
        if (item.renderer->fillsView) return false;
        const LocalBox box = BoxOf(item);
        const glm::mat4 clip = key.viewProjection * item.model;
        glm::vec2 lo{1e30f}, hi{-1e30f};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                              corner & 4 ? box.max.z : box.min.z};
            const glm::vec4 c = clip * glm::vec4(p, 1.0f);
            if (!(c.w > 1e-4f)) return false;
            const glm::vec2 ndc = glm::vec2(c) / c.w;
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
        const glm::vec2 size(static_cast<float>(key.width), static_cast<float>(key.height));
        const glm::vec2 a = (lo * 0.5f + 0.5f) * size, b = (hi * 0.5f + 0.5f) * size;
        out.x0 = std::clamp(static_cast<int>(std::floor(a.x)) - 2, 0, key.width);
        out.y0 = std::clamp(static_cast<int>(std::floor(a.y)) - 2, 0, key.height);
        out.x1 = std::clamp(static_cast<int>(std::ceil(b.x)) + 2, 0, key.width);
        out.y1 = std::clamp(static_cast<int>(std::ceil(b.y)) + 2, 0, key.height);
        return true;
    }

    // The pixels every playing particle piece can touch; false when one cannot be bounded.
    bool ParticlePixels(const ViewKey& key, const glm::mat4& view, PixelRect& out) const {
        out = {};
        const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
        const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
        const glm::vec2 size(static_cast<float>(key.width), static_cast<float>(key.height));
        for (const ParticleBurst* burst : bursts)
            for (const ParticleBurst::Particle& p : burst->Particles()) {
                if (!(burst->Alpha(p) > 0.0f)) continue;
                // A piece turns about its centre: it stays within half its diagonal of it.
                const float reach = 0.5f * glm::length(p.extent);
                glm::vec2 lo{1e30f}, hi{-1e30f};
                for (const glm::vec3 offset : {right + up, right - up, -right + up, -right - up}) {
                    const glm::vec4 c = key.viewProjection * glm::vec4(p.position + offset * reach, 1.0f);
                    if (!(c.w > 1e-4f)) return false;
                    const glm::vec2 ndc = glm::vec2(c) / c.w;
                    lo = glm::min(lo, ndc);
                    hi = glm::max(hi, ndc);
                }
                const glm::vec2 a = (lo * 0.5f + 0.5f) * size, b = (hi * 0.5f + 0.5f) * size;
                PixelRect r;
                r.x0 = std::clamp(static_cast<int>(std::floor(a.x)) - 2, 0, key.width);
                r.y0 = std::clamp(static_cast<int>(std::floor(a.y)) - 2, 0, key.height);
                r.x1 = std::clamp(static_cast<int>(std::ceil(b.x)) + 2, 0, key.width);
                r.y1 = std::clamp(static_cast<int>(std::ceil(b.y)) + 2, 0, key.height);
                out.Add(r);
            }
        return true;
    }

    // Signatures, what changed since the last frame and which pixels that touches. True when
    // the frame is exactly the last one.
    bool Plan(const ViewKey& key, const glm::mat4& view) {
        frameView = key;
        viewMatrix = view;
        changed = {};
        changedShapes = {};
        changedPieces = {};
        changedWhole = !lastView || !(*lastView == key);
        std::unordered_map<const MeshRenderer*, Seen> seen;
        seen.reserve(lastSeen.size() + 8);
        int live = 0;
        for (std::vector<Item>* list : {&opaque, &background, &transparent}) {
            for (Item& item : *list) {
                Signature& sig = item.signature;
                sig.renderer = item.renderer;
                sig.shape = item.renderer->shape;
                sig.unlit = item.renderer->unlit;
                sig.fillsView = item.renderer->fillsView;
                sig.model = item.model;
                sig.color = item.renderer->material->color;
                sig.mesh = item.custom;
                sig.version = item.custom ? item.custom->Version() : 0;
                const auto last = lastSeen.find(item.renderer);
                item.live = last == lastSeen.end() || !(last->second.signature == sig);
                Seen now{sig, {}, false};
                if (item.live) {
                    ++live;
                    if (!changedWhole) {
                        now.whole = !PixelsOf(item, key, now.pixels);
                        if (now.whole || (last != lastSeen.end() && last->second.whole)) changedWhole = true;
                        changedShapes.Add(now.pixels);
                        if (last != lastSeen.end()) changedShapes.Add(last->second.pixels);
                    }
                } else {
                    now.pixels = last->second.pixels;
                    now.whole = last->second.whole;
                }
                seen.emplace(item.renderer, now);
            }
        }
        // Shapes that went away leave their pixels to draw again.
        if (!changedWhole)
            for (const auto& [renderer, was] : lastSeen) {
                if (seen.count(renderer)) continue;
                if (was.whole) changedWhole = true;
                changedShapes.Add(was.pixels);
            }
        // Particles: the pixels of every piece, now and in the last frame.
        PixelRect pieces;
        bool piecesBounded = ParticlePixels(key, view, pieces);
        if (!piecesBounded || !lastParticlesBounded) changedWhole = true;
        const bool piecesStill = pieces.Empty() && lastParticles.Empty();
        changedPieces.Add(pieces);
        changedPieces.Add(lastParticles);
        changed = changedShapes;
        changed.Add(changedPieces);
        lastParticles = pieces;
        lastParticlesBounded = piecesBounded;
        // The scene's layer (if any) no longer holds the scene where shapes changed, however
        // this frame is then drawn.
        if (changedWhole) stillValid = false;
        stale.Add(changedShapes);
        if (changedWhole) {
            // The pixels of every shape again, for the frames that follow.
            for (auto& [renderer, now] : seen) now.whole = false;
            for (std::vector<Item>* list : {&opaque, &background, &transparent})
                for (const Item& item : *list) {
                    Seen& now = seen[item.renderer];
                    now.whole = !PixelsOf(item, key, now.pixels);
                }
        }
        const bool sameAsLast = !changedWhole && live == 0 && piecesStill && seen.size() == lastSeen.size();
        lastSeen = std::move(seen);
        lastView = key;
        stats.live = live;
        prepared = true;
        return sameAsLast;
    }

    // The whole frame, or only the pixels in `clip` (the rest of the framebuffer keeps the last
    // frame, which is the same there): the same draws in the same order, clipped.
    // A frame drawn inside a clip skips the shapes whose pixels lie wholly outside it: the
    // scissor would drop all they draw, but a software renderer still shades their vertices.
    const PixelRect* drawClip = nullptr;
    bool OutsideClip(const Item& item) const {
        if (!drawClip) return false;
        const auto seen = lastSeen.find(item.renderer);
        if (seen == lastSeen.end() || seen->second.whole) return false;
        return seen->second.pixels.Within(*drawClip).Empty();
    }

    void DrawFrame(const PixelRect* clip, bool withParticles = true) {
        drawClip = clip;
        const glm::mat4& viewProjection = frameView.viewProjection;
        const glm::vec3& eye = frameView.eye;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, frameView.width, frameView.height);
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
        }
        glClearColor(frameView.clear.r, frameView.clear.g, frameView.clear.b, frameView.clear.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (stats.camera) {
            DrawOpaque(viewProjection, eye);
            DrawBackground();
            DrawTransparent(viewProjection, eye);
            if (withParticles) stats.particles = DrawParticles(viewMatrix, viewProjection);
        }
        if (clip) glDisable(GL_SCISSOR_TEST);
        drawClip = nullptr;
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // Whatever Init got as far as building goes; parts never built have no name and are skipped.
    for (Program* p : {&m_Impl->ball, &m_Impl->flat, &m_Impl->glass, &m_Impl->fill, &m_Impl->particle}) p->Release();
    for (GpuMesh* m : {&m_Impl->sphere, &m_Impl->tubeBody, &m_Impl->tubeRim, &m_Impl->quad, &m_Impl->pointer}) m->Release();
    for (auto& [mesh, custom] : m_Impl->customMeshes) custom.gpu.Release();
    if (m_Impl->emptyVao) glDeleteVertexArrays(1, &m_Impl->emptyVao);
    if (m_Impl->particleVbo) glDeleteBuffers(1, &m_Impl->particleVbo);
    if (m_Impl->particleVao) glDeleteVertexArrays(1, &m_Impl->particleVao);
    ReleaseLayers();
}

bool Renderer::Check(std::string& error) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
#ifdef __EMSCRIPTEN__
    constexpr int NEEDED = 30;  // WebGL 2 is OpenGL ES 3.0
#else
    constexpr int NEEDED = 33;
#endif
    if (major * 10 + minor < NEEDED) {
        error = "OpenGL " + std::to_string(NEEDED / 10) + "." + std::to_string(NEEDED % 10) + " is needed, the context has " + std::to_string(major) + "." + std::to_string(minor);
        return false;
    }
    Impl& d = *m_Impl;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    d.software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                 name.find("swrast") != std::string::npos || name.find("Software") != std::string::npos ||
                 name.find("SwiftShader") != std::string::npos;
#ifndef __EMSCRIPTEN__
    // Core in 4.1, and in any context with the ES 2 compatibility extension.
    d.canReleaseCompiler = major * 10 + minor >= 41;
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions && !d.canReleaseCompiler; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        d.canReleaseCompiler = ext && std::strcmp(ext, "GL_ARB_ES2_compatibility") == 0;
    }
#endif
#ifndef __EMSCRIPTEN__
    GLint binaryFormats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
    d.keepsBinaries = major * 10 + minor >= 41 && binaryFormats > 0;
#endif
    d.checked = true;
    return true;
}

bool Renderer::Init(std::string& error) {
    if (m_Impl->ready) return true;
    if (!m_Impl->checked && !Check(error)) return false;
    Impl& d = *m_Impl;
    // The particles' program waits for the first pieces: a level at rest never draws any, and
    // every program costs the GL driver memory for as long as it lives.
    if (!d.ball.Build(Shaders::SURFACE_VERTEX, Shaders::BALL_FRAGMENT, error) ||
        !d.flat.Build(Shaders::SURFACE_VERTEX, Shaders::FLAT_FRAGMENT, error) ||
        !d.glass.Build(Shaders::SURFACE_VERTEX, Shaders::GLASS_FRAGMENT, error) ||
        !d.fill.Build(Shaders::FILL_VERTEX, Shaders::FILL_FRAGMENT, error))
        return false;
    // Built now, while the compiler is here anyway, and kept only as binaries: each program
    // costs the driver about 1 MB while it lives. One that fails here is built from source when
    // first needed, which reports why.
    if (d.keepsBinaries) {
        const struct {
            ProgramBinary* binary;
            const char* vertex;
            const char* fragment;
        } late[] = {{&d.particleBinary, Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT},
                    {&d.layerBinary, Shaders::FILL_VERTEX, Shaders::LAYER_FRAGMENT}};
        for (const auto& l : late) {
            Program program;
            std::string ignored;
            if (program.Build(l.vertex, l.fragment, ignored, true)) *l.binary = program.Save();
            program.Release();
        }
    }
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

void Renderer::Prewarm() {
    Impl& d = *m_Impl;
    if (!d.ready) return;
    // Each pass's programs in its states (and the background with and without blending), in
    // one pixel.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    const glm::mat4 model(1.0f);
    const glm::vec3 eye(0.0f, 0.0f, -1.0f);
    const glm::vec4 colour(0.5f, 0.5f, 0.5f, 0.5f);
    auto draw = [&](const Program& program) {
        Impl::SetCamera(program, model, eye);
        Impl::SetObject(program, model, colour);
        d.quad.Draw();
    };
    Impl::OpaqueState();
    draw(d.ball);
    draw(d.flat);
    Impl::BackgroundState();
    glUseProgram(d.fill.id);
    glBindVertexArray(d.emptyVao);
    glUniform4fv(d.fill.color, 1, glm::value_ptr(colour));
    Impl::BlendStraight();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Impl::TransparentState();
    Impl::BlendPremultiplied();
    draw(d.glass);
    Impl::BlendStraight();
    draw(d.ball);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glFinish();
}

void Renderer::ReleaseShaderCompiler() { m_Impl->ReleaseCompiler(); }

bool Renderer::Software() const { return m_Impl->software; }

const Renderer::FrameStats& Renderer::LastFrame() const { return m_Impl->stats; }

bool Renderer::Prepare(int width, int height) {
    Impl& d = *m_Impl;
    d.stats = {};
    d.prepared = false;
    d.background.clear();
    d.opaque.clear();
    d.transparent.clear();
    d.bursts.clear();
    if (!d.ready || width <= 0 || height <= 0) return false;

    ViewKey key;
    key.width = width;
    key.height = height;
    key.clear = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glm::mat4 view{1.0f};
    Camera* camera = Camera::Main();
    if (!camera) {
        if (!d.warnedNoCamera) Engine::Log::Warning("Renderer: the scene has no active camera");
        d.warnedNoCamera = true;
    } else {
        d.stats.camera = true;
        camera->aspect = static_cast<float>(width) / static_cast<float>(height);
        if (auto* fit = camera->GetComponent<FitCamera>()) fit->Refit();
        view = camera->View();
        key.viewProjection = camera->Projection() * view;
        key.eye = camera->Position();
        key.clear = camera->clearColor;
        d.ReleaseDeadMeshes();
        for (Engine::GameObject* root : Engine::World::Instance().Roots()) d.Collect(*root, view);
        d.stats.background = static_cast<int>(d.background.size());
        d.stats.opaque = static_cast<int>(d.opaque.size());
        d.stats.transparent = static_cast<int>(d.transparent.size());
        // Near to far, so what is hidden behind a ball (most of the water) is never shaded;
        // transparent shapes back to front, as blending needs.
        std::stable_sort(d.opaque.begin(), d.opaque.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
        std::stable_sort(d.transparent.begin(), d.transparent.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
    }
    return d.Plan(key, view);
}

std::optional<Renderer::Pixels> Renderer::ChangedPixels() const {
    const Impl& d = *m_Impl;
    if (!d.prepared || d.changedWhole) return std::nullopt;
    return Pixels{d.changed.x0, d.changed.y0, d.changed.x1 - d.changed.x0, d.changed.y1 - d.changed.y0};
}

void Renderer::DrawPrepared(bool changedOnly) {
    Impl& d = *m_Impl;
    if (!d.prepared) return;
    d.prepared = false;
    if (changedOnly && !d.changedWhole) {
        if (d.changed.Empty()) return;
        d.stats.drawnPixels = static_cast<std::int64_t>(d.changed.x1 - d.changed.x0) * (d.changed.y1 - d.changed.y0);
        d.DrawFrame(&d.changed);
        return;
    }
    d.stats.drawnPixels = static_cast<std::int64_t>(d.frameView.width) * d.frameView.height;
    d.DrawFrame(nullptr);
}

bool Renderer::ParticlesInPlay() const {
    const Impl& d = *m_Impl;
    return d.prepared && (!d.bursts.empty() || !d.changedPieces.Empty());
}

bool Renderer::HasLayers() const { return m_Impl->stillLayer.framebuffer != 0; }

void Renderer::ReleaseLayers() {
    Impl& d = *m_Impl;
    d.stillLayer.Release();
    d.screensLayer.Release();
    d.layerProgram.Release();
    d.stillValid = d.screensValid = false;
    d.stale = {};
}

bool Renderer::DrawPreparedLayered(std::uint64_t screens, const std::function<void()>& drawScreens) {
    Impl& d = *m_Impl;
    if (!d.prepared) return false;
    const int width = d.frameView.width, height = d.frameView.height;
    if (!d.layerProgram.id) {
        std::string error;
        if (!d.BuildLate(d.layerProgram, d.layerBinary, Shaders::FILL_VERTEX, Shaders::LAYER_FRAGMENT, error)) {
            Engine::Log::Warning("Renderer: no layers, every frame is drawn whole: " + error);
            d.layerProgram.Release();
            return false;
        }
    }
    const bool sized = d.stillLayer.width == width && d.stillLayer.height == height;
    if (!d.stillLayer.Make(width, height) || !d.screensLayer.Make(width, height)) {
        ReleaseLayers();
        return false;
    }
    if (!sized) d.stillValid = d.screensValid = false;
    d.prepared = false;
    glDisable(GL_SCISSOR_TEST);

    if (!d.screensValid || d.screensDrawn != screens) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.screensLayer.framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawScreens();  // blends over the transparent ground: premultiplied colour, alpha as coverage
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        d.screensDrawn = screens;
        d.screensValid = true;
    }

    // The scene's layer gives the scene back where only particles were or are. Where shapes
    // changed since it was made it is stale: there the scene is drawn again instead, after the
    // copy, so nothing in the frame reads back what it draws (a CPU rasteriser would wait for
    // it). The depth buffer keeps the scene's depth throughout: particles and screens never
    // write it. When the stale part grows large the layer is made again from a whole frame.
    const PixelRect all{0, 0, width, height};
    PixelRect region;
    if (d.changedWhole || !d.stillValid || d.stale.Area() * 3 > all.Area()) {
        d.DrawFrame(nullptr, false);
        Impl::Copy(0, d.stillLayer.framebuffer, all);
        d.stale = {};
        region = all;
    } else {
        // The particles and the screens go over one box, the changed shapes' and the pieces'
        // together: all of it gets the scene back first, or the screens would go over their own
        // last picture where the box holds neither (the dimming cover twice as dark).
        region = d.changedShapes;
        region.Add(d.changedPieces);
        PixelRect redraw = d.changedShapes;
        redraw.Add(region.Within(d.stale));
        if (!region.Empty()) Impl::Copy(d.stillLayer.framebuffer, 0, region);
        if (!redraw.Empty()) d.DrawFrame(&redraw, false);
    }
    d.stillValid = true;
    d.stats.drawnPixels = region.Area();
    if (region.Empty()) return true;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
    if (d.stats.camera) d.stats.particles = d.DrawParticles(d.viewMatrix, d.frameView.viewProjection);
    // The screens over it all, as their own drawing would have blended them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    Impl::BlendPremultiplied();
    glUseProgram(d.layerProgram.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.screensLayer.texture);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    return true;
}

void Renderer::Draw(int width, int height) {
    Prepare(width, height);
    DrawPrepared(false);
}

bool Renderer::SwapKeepsBackBuffer(const std::function<void()>& swap) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Two different frames: a back buffer exchanged with the front would show the first. Both
    // are black to the eye (the window may already be on screen), told apart by one step of green.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
    glClearColor(0.0f, 1.0f / 255.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
    std::uint8_t pixel[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] == 0 && pixel[1] == 1 && pixel[2] == 0;
}

std::uintptr_t Renderer::MakeCoverageTexture(const unsigned char* alpha, int width, int height) {
    if (!alpha || width <= 0 || height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: the page keeps the atlas as white with its coverage as alpha.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) rgba[i * 4 + 3] = alpha[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
    const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void Renderer::DeleteTexture(std::uintptr_t texture) {
    const auto name = static_cast<GLuint>(texture);
    if (name) glDeleteTextures(1, &name);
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
