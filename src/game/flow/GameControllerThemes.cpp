// GameController: the themes, the booster buttons the switches show, the background colour and
// the strip behind the bottom banner.
#include "game/flow/GameController.h"

#include <glm/vec4.hpp>

#include "framework/Pool.h"
#include "game/data/DataController.h"
#include "game/records/BaseGameConfig.h"
#include "game/records/Game.h"
#include "game/records/PlayerSecret.h"
#include "platform/render/Camera.h"
#include "platform/scene/Log.h"
#include "platform/ui/RectTransform.h"
#include "services/hub/ServicesController.h"

namespace {

const glm::vec4 NIGHT_CLEAR_COLOR{0.1f, 0.1f, 0.1f, 1.0f};
const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// Text colour for every theme but Night, dark against the WHITE clear colour that goes with it;
// the channels are 0 to 255 values divided by 255.
const glm::vec4 THEME_COLOR{55.0f / 255.0f, 14.0f / 255.0f, 10.0f / 255.0f, 1.0f};

void Error(const std::string& text) {
    Engine::Log::Error("GameController: " + text);
}

// A button the scene leaves unset is skipped, so UpdateABTestUI can pass each booster button
// without a check.
void SetShown(UI::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

}  // namespace

// ---- themes, booster buttons, background, banner strip ----------------------------------------

void GameController::SetTheme(GameTheme theme) {
    // The wake-up sets this flag only once the scene was found complete, which is why the play
    // screen and tutorial pointers below are used without null checks.
    if (!m_IsAwake) return;
    const bool isNight = theme == GameTheme::Night;
    if (Render::Camera* camera = Render::Camera::Main()) {
        camera->clearColor = isNight ? NIGHT_CLEAR_COLOR : WHITE;
    } else {
        Engine::Log::Warning(
            "GameController: the scene has no main camera; the theme leaves the clear colour");
    }
    const glm::vec4 textColor = isNight ? WHITE : THEME_COLOR;
    groupGamePlayUi->textLevel->color = textColor;
    for (UI::Text* text : tutorialSprite->gameObject()->GetComponentsInChildren<UI::Text>(true))
        text->color = textColor;
}

void GameController::UpdateABTestUI() {
    if (!m_IsAwake) return;
    auto player = GetPlayerSecret();
    if (!player) return;
    const auto game = GetGame();
    GroupGamePlayUI& ui = *groupGamePlayUi;
    const bool plusOneTube = game->isHaveRewardAdPlusOneTube;
    const bool removeOneTypeBall = game->isHaveRewardAdRemoveOneTypeBall;
    SetShown(ui.buttonShowAdAddTube, plusOneTube);
    SetShown(ui.buttonShowAdRemoveBall, removeOneTypeBall);
    // Skip is the fallback, shown only when neither other booster is switched on: with plusOneTube
    // true and removeOneTypeBall false, just the add-tube button appears.
    SetShown(ui.buttonShowAdSkipLevel, !plusOneTube && !removeOneTypeBall);
    // At LevelName 1 both boosters stay disabled; from 2 on, each is enabled until its flag says
    // it was used on the current level.
    const bool pastFirstLevel = player->LevelName() >= 2;
    ui.EnableButtonAddTube(pastFirstLevel && !player->currentLevelAddOneTube);
    ui.EnableButtonRemoveBall(pastFirstLevel && !player->currentLevelRemoveOneTypeBall);
}

void GameController::UpdteABtestBackground() {
    if (!m_IsAwake) return;
    auto config = GetBaseGameConfig();
    if (!config) return;
    // Must come before the pick: on an empty list GetRandomColor returns no value and front() is
    // undefined, and both results are used unchecked.
    if (config->listWaterColor.empty()) {
        Error("listWaterColor is empty; the background keeps its colour");
        return;
    }
    const Color color =
        GetGame()->isBackgroundRandomColor ? *config->GetRandomColor() : config->listWaterColor.front();
    gamePlaySprite->SetBackgroundColor(glm::vec4(color.r, color.g, color.b, color.a));
}

Engine::Routine GameController::IEUpdateWhiteBannerSize() {
    // By the next frame the services started in this wake-up have their ad service.
    co_await Engine::NextFrame{};
    GroupGamePlayUI* ui = groupGamePlayUi;
    auto* hub = GetServicesController();
    if (!ui || !hub || !ui->bottomBannerWhiteBar || !ui->canvasScaler) co_return;
    auto* strip = ui->bottomBannerWhiteBar->GetComponent<UI::RectTransform>();
    if (!strip) {
        Error("bottomBannerWhiteBar has no RectTransform; the banner strip is not sized");
        co_return;
    }
    // Only the height follows the banner; the strip keeps its own width, and the iOS strip gets
    // the same size.
    const glm::vec2 size(strip->Size().x, hub->GetBannerHeight(ui->canvasScaler->transform()));
    strip->SetSize(size);
    if (ui->bottomBannerWhiteBarIOS) {
        if (auto* stripIOS = ui->bottomBannerWhiteBarIOS->GetComponent<UI::RectTransform>())
            stripIOS->SetSize(size);
    }
    // Sizing does not show the strip: it is left hidden, while the iOS strip's active state is not
    // touched.
    ui->bottomBannerWhiteBar->SetActive(false);
}

