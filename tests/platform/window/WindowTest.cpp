// The window on a real display: the starting board drawn, read back and checked, and clicks
// turned into taps. Needs $DISPLAY (./scripts/test starts a virtual one); skipped without.

#include <gtest/gtest.h>

#include "support/WindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/GameScene.h"
#include "board/BallSprite.h"
#include "board/GamePlaySprite.h"
#include "board/LevelSprite.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/window/Window.h"
#include "support/TestSupport.h"

namespace {

glm::vec3 Rgb(const glm::u8vec4& p) { return glm::vec3(p) / 255.0f; }

// A colour's hue and saturation, without its brightness: shading changes the one, not the other.
glm::vec3 Chroma(const glm::vec3& c) {
    const float length = glm::length(c);
    return length > 1e-4f ? c / length : glm::vec3(0.0f);
}

float Luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class WindowTest : public testsupport::WindowTestBase {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        if (NotOpened()) return;
        Engine::World::Instance().LoadScene([&] { scene = app::BuildGameScene(); });
        ASSERT_NE(scene.gamePlay, nullptr);
        ASSERT_TRUE(scene.gamePlay->SetLevelData(app::SampleLevel()));
        Frames(2);
    }

    Render::Image Draw() {
        window->RenderFrame();
        Render::Image image = window->ReadPixels();
        window->Present();
        return image;
    }
    glm::vec3 Pixel(const glm::vec3& world) const {
        const glm::ivec2 size = window->FramebufferSize();
        return Render::WorldToPixel(scene.camera->ViewProjection(), world, glm::vec2(size));
    }
    // The average colour of a small patch a little below a ball's centre, clear of its highlight.
    glm::vec3 BallPatch(const Render::Image& image, BallSprite* ball) const {
        const glm::vec3 p = Pixel(ball->transform().Position() + glm::vec3(0.0f, -0.15f, 0.0f));
        glm::vec3 sum{0.0f};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) sum += Rgb(image.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
        return sum / 9.0f;
    }
    std::vector<BallSprite*> Balls() const {
        std::vector<BallSprite*> out;
        for (TubeSprite* tube : scene.board->ListTubeSprites())
            for (BallSprite* ball : tube->listBall) out.push_back(ball);
        return out;
    }

    app::SceneHandles scene;
};

TEST_F(WindowTest, OpensPortraitAndSetsTheScreenFromTheDevice) {
    const glm::ivec2 size = window->FramebufferSize();
    EXPECT_EQ(size, glm::ivec2(540, 960));
    EXPECT_EQ(Engine::Screen::Width(), size.x);
    EXPECT_EQ(Engine::Screen::Height(), size.y);
    const Desktop::DevicePreset phone = Desktop::PhonePreset();
    EXPECT_FLOAT_EQ(Engine::Screen::Dpi(), phone.dpi * static_cast<float>(size.y) / static_cast<float>(phone.height));
    const Engine::Rect safe = Engine::Screen::SafeArea();
    EXPECT_GT(safe.y, 0.0f) << "the gesture bar is outside the safe area";
    EXPECT_LT(safe.y + safe.height, static_cast<float>(size.y)) << "the notch is outside the safe area";
}

TEST_F(WindowTest, DrawsTheBackgroundBallsAndTubes) {
    // A clear colour unlike the background, so the corners tell whether the background was drawn.
    scene.camera->clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    const Render::Image image = Draw();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    const auto& stats = window->Renderer().LastFrame();
    EXPECT_TRUE(stats.camera);
    EXPECT_EQ(stats.opaque, static_cast<int>(Balls().size()) + 1) << "the balls and the water";
    EXPECT_EQ(stats.transparent, scene.board->NumberTube() + 1) << "the tubes and the wave along the water line";

    // The water fills the lower part of the view at its sides (lit, so in the water's hue), the
    // sky (the clear colour) the top corners; the bottom edge is the banner strip's.
    const glm::vec3 background = glm::vec3(scene.gamePlay->backgroundMesh->material->color);
    for (const glm::ivec2 side : {glm::ivec2(2, 620), glm::ivec2(537, 620)}) {
        const glm::vec3 c = Rgb(image.At(side.x, side.y));
        EXPECT_GT(glm::dot(Chroma(c), Chroma(background)), 0.93f) << side.x << "," << side.y;
        EXPECT_LT(glm::dot(Chroma(c), glm::vec3(1.0f, 0.0f, 0.0f)), 0.6f) << "not the clear colour";
    }
    for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(539, 0)})
        EXPECT_EQ(glm::u8vec3(image.At(corner.x, corner.y)), glm::u8vec3(255, 0, 0)) << corner.x;

    // Without the water the clear colour shows there too.
    scene.gamePlay->backgroundMesh->gameObject()->SetActive(false);
    const glm::u8vec4 cleared = Draw().At(2, 620);
    EXPECT_EQ(glm::u8vec3(cleared), glm::u8vec3(255, 0, 0));
    scene.gamePlay->backgroundMesh->gameObject()->SetActive(true);

    // Each ball shows, where it projects, in its own colour: nearer to it than to any other look.
    std::vector<glm::vec4> looks;  // the colour of each look the balls can wear, by colour id
    for (const Render::MaterialRef& look : scene.board->prefabBall->listBallSprite) looks.push_back(look->color);
    ASSERT_FALSE(Balls().empty());
    for (BallSprite* ball : Balls()) {
        const glm::vec3 seen = Chroma(BallPatch(image, ball));
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < looks.size(); ++i)
            if (glm::length(seen - Chroma(glm::vec3(looks[i]))) < glm::length(seen - Chroma(glm::vec3(looks[nearest]))))
                nearest = i;
        EXPECT_EQ(static_cast<int>(nearest), ball->ballIndex)
            << "ball in tube " << ball->currentTube->tubeIndex << " seen as " << seen.r << "," << seen.g << "," << seen.b;
    }

    // An empty tube's glass changes what is behind it, and the picture is far from flat.
    TubeSprite* empty = nullptr;
    for (TubeSprite* tube : scene.board->ListTubeSprites())
        if (tube->gameObject()->ActiveInHierarchy() && tube->listBall.empty()) empty = tube;
    ASSERT_NE(empty, nullptr);
    const glm::vec3 edge = Pixel(empty->transform().Position() + glm::vec3(0.58f, 0.0f, -0.2f));
    const glm::vec3 glass = Rgb(image.At(static_cast<int>(edge.x), static_cast<int>(edge.y)));
    const glm::vec3 beside = Pixel(empty->transform().Position() + glm::vec3(1.1f, 0.0f, 0.0f));
    EXPECT_GT(glm::length(glass - Rgb(image.At(static_cast<int>(beside.x), static_cast<int>(beside.y)))), 0.04f)
        << "the tube's edge stands out from the background beside it";
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height; y += 3)
        for (int x = 0; x < image.width; x += 3) {
            const glm::u8vec4 p = image.At(x, y);
            colours.insert((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b);
        }
    EXPECT_GT(colours.size(), 500u);
}

// The check draws two frames that look black and tells them apart by one step of green; on Mesa's
// CPU rasterisers, which copy the back buffer out, it must still find the buffer kept (else every
// frame would quietly be drawn whole, and the changed-pixel tests skip).
TEST_F(WindowTest, OnACpuRasteriserTheSwapCheckFindsTheBackBufferKept) {
    if (!window->Renderer().Software()) GTEST_SKIP() << "a GPU's swap may exchange its buffers";
    EXPECT_TRUE(window->DrawsChangedOnly());
}

TEST_F(WindowTest, SharedMaterialsAreReadEveryFrame) {
    BallSprite* ball = Balls().front();
    const glm::vec3 before = BallPatch(Draw(), ball);
    // Every ball of that colour shares the material; recolour it to a clear magenta.
    const glm::vec4 magenta{0.9f, 0.1f, 0.9f, 1.0f};
    ball->MeshRenderer()->material->color = magenta;
    const Render::Image image = Draw();
    for (BallSprite* other : Balls()) {
        if (other->ballIndex != ball->ballIndex) continue;
        const glm::vec3 seen = Chroma(BallPatch(image, other));
        EXPECT_LT(glm::length(seen - Chroma(glm::vec3(magenta))), glm::length(seen - Chroma(before)));
        EXPECT_LT(glm::length(seen - Chroma(glm::vec3(magenta))), 0.15f);
    }
}

TEST_F(WindowTest, TheDimmingOverlayDarkensItsTube) {
    TubeSprite* tube = scene.board->Tube(0);
    ASSERT_FALSE(tube->listBall.empty());
    BallSprite* ball = tube->listBall.back();
    BallSprite* elsewhere = scene.board->Tube(1)->listBall.back();
    const Render::Image clear = Draw();

    tube->EnableBlur(true);
    scene.board->m_TubeBlurMat->color = {0.0f, 0.0f, 0.0f, 0.4f};  // the overlay's shared material, fully on
    const Render::Image dimmed = Draw();
    EXPECT_LT(Luminance(BallPatch(dimmed, ball)), 0.75f * Luminance(BallPatch(clear, ball)));
    EXPECT_NEAR(Luminance(BallPatch(dimmed, elsewhere)), Luminance(BallPatch(clear, elsewhere)), 0.01f)
        << "a tube without the overlay keeps its look";

    scene.board->m_TubeBlurMat->color.a = 0.0f;  // faded out: nothing shows
    EXPECT_NEAR(Luminance(BallPatch(Draw(), ball)), Luminance(BallPatch(clear, ball)), 0.01f);
}

TEST_F(WindowTest, AClickIsATapOnTheTubeUnderIt) {
    Draw();  // the camera fits the view it is drawn in
    TubeSprite* tube = scene.board->Tube(2);
    ASSERT_FALSE(tube->listBall.empty());
    EXPECT_FALSE(window->TapAt({2.0f, 2.0f})) << "nothing to tap in the corner";
    EXPECT_EQ(scene.board->SelectingBall(), nullptr);

    const glm::vec3 top = Pixel(tube->transform().Position() + glm::vec3(0.3f, 1.8f, 0.0f));
    EXPECT_TRUE(window->TapAt(glm::vec2(top)));
    ASSERT_NE(scene.board->SelectingBall(), nullptr);
    EXPECT_EQ(scene.board->SelectingBall()->currentTube, tube) << "the tube under the click lifted its ball";

    // Taps on a switched-off tube go nowhere.
    scene.board->EnableAllTube(false);
    const glm::vec3 other = Pixel(scene.board->Tube(0)->transform().Position());
    EXPECT_FALSE(window->TapAt(glm::vec2(other)));
    EXPECT_EQ(scene.board->SelectingBall()->currentTube, tube);
}

TEST_F(WindowTest, TheScreenshotHoldsTheFramebuffer) {
    const auto path = std::filesystem::temp_directory_path() / ("huestack-window-" + std::to_string(::getpid())) / "shot.png";
    window->RenderFrame();
    const Render::Image image = window->ReadPixels();
    std::string error;
    ASSERT_TRUE(window->Screenshot(path.string(), error)) << error;
    window->Present();

    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, image.width);
    EXPECT_EQ(h, image.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i)
        for (std::size_t c = 0; c < 3; ++c) differing += png[i * 3 + c] != image.rgba[i * 4 + c] ? 1 : 0;
    stbi_image_free(png);
    EXPECT_EQ(differing, 0u) << "the file holds exactly what was drawn, top row first";

    // A folder that cannot be made is a failure with a reason, not a silent nothing.
    error.clear();
    EXPECT_FALSE(window->Screenshot((path / "inside-a-file.png").string(), error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    std::filesystem::remove_all(path.parent_path());
}

TEST_F(WindowTest, RunStopsAfterItsFramesAndQuits) {
    int frames = 0;
    struct Counter : Engine::Component {
        int* count = nullptr;
        bool* quit = nullptr;
        void Update() override { ++*count; }
        void OnApplicationQuit() override { *quit = true; }
    };
    bool quit = false;
    auto* counter = Engine::World::Instance().CreateObject("Counter")->AddComponent<Counter>();
    counter->count = &frames;
    counter->quit = &quit;
    Desktop::RunOptions options;
    options.frames = 5;
    EXPECT_EQ(window->Run(options), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(quit) << "the end of the run is the application quitting";
}

}  // namespace
