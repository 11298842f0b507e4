/*
 * Each update decides which symbol the ball should carry, makes the child objects on first need,
 * swaps their meshes when the colour id changes and turns the symbol by the camera's direction.
 * m_Shown holds the index whose meshes are in place; MakeSymbol and switching off set it to -1, so
 * the next wanted update fetches them again.
 */
#include "board/BallSymbol.h"

#include <cmath>

#include <glm/glm.hpp>

#include "board/BallSprite.h"
#include "board/BallSymbols.h"
#include "framework/Pool.h"
#include "game/records/PlayerSettings.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace {

constexpr float SURFACE = 0.52f;  // just outside the ball's surface (radius 0.5), towards the camera

const Render::MaterialRef& FillMaterial() {
    static const Render::MaterialRef material = Render::MakeMaterial("SymbolFill", {1.0f, 1.0f, 1.0f, 1.0f});
    return material;
}

const Render::MaterialRef& RimMaterial() {
    static const Render::MaterialRef material = Render::MakeMaterial("SymbolRim", {0.06f, 0.06f, 0.10f, 1.0f});
    return material;
}

// The camera the symbols turn to, looked up again only when the one found is gone.
Render::Camera* SeenThrough() {
    static Engine::Ref<Render::Camera> camera;
    if (!camera) camera = Engine::Ref<Render::Camera>(Render::Camera::Main());
    return camera.Get();
}

// The shape is Custom because the mesh comes from the filter, which stays unset until Update
// assigns it.
Render::MeshRenderer* Flat(Engine::GameObject& object, const Render::MaterialRef& material) {
    object.AddComponent<Render::MeshFilter>();
    auto* renderer = object.AddComponent<Render::MeshRenderer>();
    renderer->shape = Render::Shape::Custom;
    renderer->material = material;
    renderer->unlit = true;
    return renderer;
}

}  // namespace

Engine::GameObject* BallSymbol::MakeSymbol() {
    // OnCloned clears the reference, so a copied ball may already have this child; looking it up
    // by name avoids making a second one.
    Engine::GameObject* symbol = gameObject()->Find("Symbol");
    if (!symbol) {
        symbol = gameObject()->CreateChild("Symbol");
        Flat(*symbol, FillMaterial());
        Flat(*symbol->CreateChild("Rim"), RimMaterial());
    }
    m_Symbol = Engine::Ref<Engine::GameObject>(symbol);
    m_Shown = -1;
    return symbol;
}

void BallSymbol::Update() {
    const auto* ball = gameObject()->GetComponent<BallSprite>();
    const int index = ball ? ball->ballIndex : -1;
    const bool wanted = ZEQ::Pool::Get<PlayerSettings>()->symbols && index >= 0 && index < BallSymbols::COUNT;
    Engine::GameObject* symbol = m_Symbol.Get();
    if (!wanted) {
        if (symbol) symbol->SetActive(false);
        m_Shown = -1;
        return;
    }
    if (!symbol) symbol = MakeSymbol();
    if (m_Shown != index) {
        symbol->GetComponent<Render::MeshFilter>()->mesh = BallSymbols::Fill(index);
        if (Engine::GameObject* rim = symbol->Find("Rim")) rim->GetComponent<Render::MeshFilter>()->mesh = BallSymbols::Rim(index);
        m_Shown = index;
    }
    symbol->SetActive(true);

    // Turned so its face looks back along the camera's line of sight: yaw and pitch, no roll.
    const Render::Camera* camera = SeenThrough();
    const glm::vec3 forward = camera ? camera->Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    // A camera looking along (0, -0.6, 0.8) gives a pitch of about 36.9 degrees and no yaw. The
    // clamp matters because rounding can push a component just past 1, where asin returns NaN.
    const float pitch = std::asin(glm::clamp(-forward.y, -1.0f, 1.0f));
    const float yaw = std::atan2(forward.x, forward.z);
    symbol->transform().SetLocalEulerAngles(glm::degrees(glm::vec3(pitch, yaw, 0.0f)));
    symbol->transform().SetLocalPosition(-forward * SURFACE);
    symbol->transform().SetLocalScale(glm::vec3(size));
}
