// The play screen's note reads on every water colour of the shipped configuration, night and
// day: measured on the window's pixels, its letters stand at least 4.5:1 against what is drawn
// behind them. Needs $DISPLAY.

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "board/GamePlaySprite.h"
#include "game/screens/GroupGamePlayUI.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

// Relative luminance of an sRGB pixel, and the contrast ratio of two, as WCAG 2 defines them.
double Luminance(glm::u8vec4 p) {
    // Undoes the sRGB curve for one channel: a straight line near black, a power above it. Byte 10
    // is 0.0392 and takes the line; byte 11 is 0.0431 and takes the power.
    auto channel = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0; alpha plays no part.
    return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
}

double Contrast(glm::u8vec4 a, glm::u8vec4 b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. The 0.05 keeps black
    // from dividing by zero: white against black is 1.05 / 0.05 = 21, the largest ratio there is.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Empty when the variable is unset, the file cannot be read or parsed, or the list is absent. The
// test asserts that it is not empty, since its loops would otherwise check nothing and pass.
std::vector<glm::vec4> ShippedWaterColours() {
    const char* source = std::getenv("HUESTACK_SOURCE_DIR");
    if (!source) return {};
    std::ifstream file(std::filesystem::path(source) / "assets/config/base_game_config.json");
    // With exceptions off, a bad file comes back as a discarded value, which is tested before the
    // list is looked up.
    const nlohmann::json config = nlohmann::json::parse(file, nullptr, false);
    std::vector<glm::vec4> colours;
    if (config.is_discarded() || !config.contains("listWaterColor")) return colours;
    for (const auto& c : config["listWaterColor"])
        colours.emplace_back(c.value("r", 0.0f), c.value("g", 0.0f), c.value("b", 0.0f), c.value("a", 1.0f));
    return colours;
}

// A board of the palette's lightest balls, where a note over the balls would read worst.
LevelData LightBalls() {
    LevelData level;
    level.numberTube = 6;
    for (int i = 0; i < 6; ++i) level.tubeData.push_back({{1, 2, 11, 7}});
    return level;
}

class NoteContrastTest : public testsupport::WindowTestBase {};

// Each pairing of sky, water and text is drawn four times with only the ink changed: as shown,
// invisible, black and white. The last two pick out the pixels the letters cover, and the first
// two give the contrast there.
TEST_F(NoteContrastTest, EveryNoteReadsOnEveryWaterColourNightAndDay) {
    if (NotOpened()) return;
    const std::vector<glm::vec4> waters = ShippedWaterColours();
    ASSERT_FALSE(waters.empty()) << "the shipped water colours";
    app::SceneHandles scene;
    Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
    ASSERT_NE(scene.gamePlay, nullptr);
    ASSERT_TRUE(scene.gamePlay->SetLevelData(LightBalls()));
    auto* ui = Engine::World::Instance().FindObjectOfType<GroupGamePlayUI>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->textMessage, nullptr);

    const glm::vec4 night{0.1f, 0.1f, 0.1f, 1.0f}, day{1.0f, 1.0f, 1.0f, 1.0f};  // the themes' skies
    for (const glm::vec4 sky : {night, day}) {
        for (const glm::vec4& water : waters) {
            for (const char* text : {"This deal cannot be won. Replay for a new one", "No way to win from here. Undo 12 moves",
                                     "No video right now. Try again later"}) {
                SCOPED_TRACE(testing::Message() << (sky == night ? "night" : "day") << ", water " << water.r << " "
                                                << water.g << " " << water.b << ": " << text);
                scene.camera->clearColor = sky;
                scene.gamePlay->SetBackgroundColor(water);
                ui->ShowMessage(text);
                Frames(2);
                // Draws with another ink and puts the old colour back before reading, which leaves
                // the pixels already drawn alone. No frame is stepped between the four calls, so
                // the scene behind the letters stays the same.
                auto render = [&](glm::vec4 ink) {
                    const glm::vec4 colour = ui->textMessage->color;
                    ui->textMessage->color = ink;
                    window->RenderFrame();
                    ui->textMessage->color = colour;
                    return window->ReadPixels();
                };
                const Render::Image shown = render(ui->textMessage->color);
                const Render::Image behind = render(glm::vec4(0.0f));  // the same frame without the letters
                // Where the letters cover their pixels whole: drawn black and drawn white there,
                // whatever lies behind.
                const Render::Image black = render({0.0f, 0.0f, 0.0f, 1.0f});
                const Render::Image white = render({1.0f, 1.0f, 1.0f, 1.0f});
                window->Present();

                const auto* rect = ui->textMessage->gameObject()->GetComponent<UI::RectTransform>();
                ASSERT_NE(rect, nullptr);
                // Starts inside out, so the first corner sets both bounds.
                glm::vec2 low(1e9f), high(-1e9f);
                for (const glm::vec2& corner : rect->ScreenQuad().corner) {
                    low = glm::min(low, corner);
                    high = glm::max(high, corner);
                }
                int letters = 0;
                // Above the highest possible ratio of 21, so the first letter pixel replaces it.
                double worst = 100.0;
                const int margin = 40;  // letters that spill out of their box count too
                // The box with its margin is cut to the image, so no pixel outside it is read.
                for (int y = std::max(0, static_cast<int>(low.y) - margin); y < std::min(shown.height, static_cast<int>(high.y) + margin); ++y)
                    for (int x = std::max(0, static_cast<int>(low.x) - margin); x < std::min(shown.width, static_cast<int>(high.x) + margin); ++x) {
                        const glm::u8vec4 k = black.At(x, y), w = white.At(x, y);
                        // A half-covered pixel fails one of the two bounds: over white, black ink
                        // leaves about 128, above 30; over black, white ink leaves about 128,
                        // below 225. Soft letter edges are thus left out of the contrast.
                        if (std::max({k.r, k.g, k.b}) > 30 || std::min({w.r, w.g, w.b}) < 225) continue;
                        ++letters;
                        worst = std::min(worst, Contrast(shown.At(x, y), behind.At(x, y)));
                    }
                // Without this a note that was not drawn would pass, as the worst ratio would
                // still be 100.
                EXPECT_GT(letters, 200) << "the letters are drawn";
                EXPECT_GE(worst, 4.5) << "the faintest letter pixel against what is behind it";
            }
        }
    }
}

}  // namespace
