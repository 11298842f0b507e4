// The consent panel as drawn on each device: its buttons wholly on the screen, and with the
// refusal offered, "No thanks" and accept side by side, of one size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/GameScene.h"
#include "game/config/GameConfigLoader.h"
#include "game/records/GameExtras.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/consent/ConsentController.h"
#include "services/hub/ServicesConfig.h"
#include "support/TestSupport.h"

namespace {

class ConsentScreenTest : public testsupport::EngineTest {};

// A rectangle that starts inside out, so the first corner folded in sets both ends. For corners
// (10, 20) and (110, 60) it ends as min (10, 20), max (110, 60), size (100, 40).
struct Box {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    glm::vec2 Size() const { return max - min; }
};

// The upright box around the button's four screen corners. The button must exist, since its handle
// is followed without a check.
Box Drawn(const Engine::Ref<UI::Button>& button) {
    Box box;
    const auto* rect = button.Get()->GetComponent<UI::RectTransform>();
    for (const glm::vec2& corner : rect->ScreenQuad().corner) {
        box.min = glm::min(box.min, corner);
        box.max = glm::max(box.max, corner);
    }
    return box;
}

TEST_F(ConsentScreenTest, TheButtonsAreWhollyOnScreenAndTheRefusalIsAsLargeAsAccept) {
    const GameConfigLoad load = GameConfigLoader::Load(GameConfigLoader::DefaultAssetsFolder());
    ASSERT_TRUE(load.config);
    for (const bool offer : {false, true}) {
        SCOPED_TRACE(offer ? "refusal offered" : "accept alone");
        GameConfig game = *load.config;
        // Copying the config copies only the pointer to the extras, so they are cloned before the
        // flag is set; otherwise the change would reach the loaded config as well.
        game.gameExtras = std::make_shared<GameExtras>(*game.gameExtras);
        game.gameExtras->consentDecline = offer;
        app::SceneConfig config;
        config.services = std::make_shared<ZEQ::ServicesConfig>();
        // The scene gets a pointer to this pass's local copy, which outlives every use of the
        // scene in the pass.
        config.game = &game;
        app::SceneHandles scene;
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene({}, config); });
        ASSERT_NE(scene.consent, nullptr);
        EXPECT_EQ(scene.consent->btnDecline.Get() != nullptr, offer);
        EXPECT_EQ(scene.consent->canDecline, offer);
        auto* scaler = scene.consent->canvasConsent.Get()->GetComponent<UI::CanvasScaler>();
        // Phone, tablet, and the phone held sideways.
        for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(1536, 2048), glm::vec2(1920, 1080)}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
            Engine::Screen::Set(static_cast<int>(screen.x), static_cast<int>(screen.y), 420.0f);
            // The screen has just changed size, so the canvas is scaled again before any rectangle
            // is read.
            scaler->Refresh();
            const Box accept = Drawn(scene.consent->btnAccept);
            for (const Box& box : {accept, Drawn(scene.consent->btnConsentURL)}) {
                EXPECT_GE(std::min(box.min.x, box.min.y), 0.0f);
                EXPECT_LE(box.max.x, screen.x);
                EXPECT_LE(box.max.y, screen.y);
            }
            // Without the offer there is no decline button to measure.
            if (!offer) continue;
            const Box decline = Drawn(scene.consent->btnDecline);
            // Half a pixel is left for rounding in the layout.
            EXPECT_NEAR(decline.Size().x, accept.Size().x, 0.5f);
            EXPECT_NEAR(decline.Size().y, accept.Size().y, 0.5f);
            EXPECT_NEAR(decline.min.y, accept.min.y, 0.5f) << "on one row";
            EXPECT_LT(decline.max.x, accept.min.x) << "beside it, apart";
            // Only the left edge is still open: the right one lies before accept, and the row and
            // height match a button already found on the screen.
            EXPECT_GE(decline.min.x, 0.0f);
        }
    }
}

}  // namespace
