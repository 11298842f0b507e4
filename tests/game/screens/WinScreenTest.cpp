// The win screen: the praise message, the next button and the banner's slide-in.
#include "ScreensFixture.h"

#include <set>
#include <string>
#include <vector>

#include "game/screens/GroupGameOver.h"
#include "game/screens/GroupGameOverWinLose.h"
#include "platform/scene/Random.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Manager.h"

namespace screenstest {
namespace {

// At 1/60 s a frame this is 18 frames, so 9 frames are half way and 24 are past the end.
constexpr float DURATION = 0.3f;

// Build makes a screen with its banner, both switched off, and StartEffect on the screen brings
// them up and starts the slide. The two Expect helpers describe the ends of that slide: the state
// right after a start and the state once RunToEnd has passed the duration.
class WinScreenTest : public ScreensTest {
protected:
    // The resting places are set before the first show because the banner captures them then. A
    // further call loads a new scene and points the members at its objects.
    void Build(const glm::vec3& rest1, const glm::vec3& rest2) {
        world().LoadScene([&] {
            Engine::GameObject* root = Make("GameOver");
            screen = root->AddComponent<GroupGameOver>();
            Make("Backdrop", root);
            Engine::GameObject* bannerObject = Make("Banner", root);
            banner = bannerObject->AddComponent<GroupGameOverWinLose>();
            banner->rectangle1 = Make("Rect1", bannerObject)->AddComponent<UI::RectTransform>();
            banner->rectangle2 = Make("Rect2", bannerObject)->AddComponent<UI::RectTransform>();
            banner->rectangle1->transform().SetLocalPosition(rest1);
            banner->rectangle2->transform().SetLocalPosition(rest2);
            banner->textWinLost = Make("Message", bannerObject)->AddComponent<UI::Text>();
            banner->imageCrown = Make("Crown", bannerObject);
            banner->effectDuration = DURATION;
            bannerObject->SetActive(false);
            screen->gameOverWinLose = banner;
            screen->buttonNext = Make("Next", root)->AddComponent<UI::Button>();
            root->SetActive(false);
        });
    }
    glm::vec3 Pos1() const { return banner->rectangle1->transform().LocalPosition(); }
    glm::vec3 Pos2() const { return banner->rectangle2->transform().LocalPosition(); }
    float TextScale() const { return banner->textWinLost->transform().LocalScale().x; }
    float CrownScale() const { return banner->imageCrown->transform().LocalScale().x; }

    // Holds only straight after a start, before a frame has run. The panels wait on opposite
    // sides, the first at the right and the second at the left, and the values are exact because
    // they are set and not eased.
    void ExpectOffScreen() const {
        EXPECT_EQ(Pos1(), glm::vec3(1500.0f, 0.0f, 0.0f));
        EXPECT_EQ(Pos2(), glm::vec3(-1500.0f, -banner->rect2StartY, 0.0f));
        EXPECT_EQ(banner->textWinLost->transform().LocalScale(), glm::vec3(0.0f));
        EXPECT_EQ(banner->imageCrown->transform().LocalScale(), glm::vec3(0.0f));
    }
    // Allows small rounding errors, since these values are the outcome of float easing.
    void ExpectAtRest(const glm::vec3& rest1, const glm::vec3& rest2) const {
        EXPECT_LT(glm::length(Pos1() - rest1), 1e-3f);
        EXPECT_LT(glm::length(Pos2() - rest2), 1e-3f);
        EXPECT_NEAR(TextScale(), 1.0f, 1e-5f);
        EXPECT_NEAR(CrownScale(), 1.0f, 1e-5f);
    }
    void RunToEnd() { Frames(24); }  // 0.4 s

    GroupGameOver* screen = nullptr;
    GroupGameOverWinLose* banner = nullptr;
};

TEST_F(WinScreenTest, PraiseMessagesAreTheGamesOwnTexts) {
    const std::vector<std::string> expected = {"You've done well", "Cool", "Bravo", "Awesome!", "Great", "Nicely Done!"};
    EXPECT_EQ(std::vector<std::string>(GroupGameOver::TextWinBonus.begin(), GroupGameOver::TextWinBonus.end()),
              expected);
}

TEST_F(WinScreenTest, StartEffectShowsTheScreenWithAMessageDrawnFromTheSharedSource) {
    Build({0, 300, 0}, {0, -300, 0});
    std::set<std::string> seen;
    for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        Engine::Random::InitState(seed);
        // Looks ahead at the draw StartEffect will make; seeding again below rewinds the source so
        // that both get the same number.
        const int expected = Engine::Random::Range(0, 6);
        Engine::Random::InitState(seed);
        screen->StartEffect();
        EXPECT_EQ(banner->textWinLost->text, GroupGameOver::TextWinBonus[static_cast<std::size_t>(expected)]);
        seen.insert(banner->textWinLost->text);
        EXPECT_TRUE(screen->gameObject()->ActiveSelf());
        EXPECT_TRUE(banner->gameObject()->ActiveSelf());
        // Hidden again so that the next round checks a real change from off to on.
        screen->Hide();
        EXPECT_FALSE(screen->gameObject()->ActiveSelf());
    }
    EXPECT_EQ(seen.size(), GroupGameOver::TextWinBonus.size()) << "every message can come up";
}

TEST_F(WinScreenTest, NextButtonRunsTheOptionalActionBesideTheGamesOwnListener) {
    Build({0, 300, 0}, {0, -300, 0});
    int game = 0;
    // Added before the screen first wakes, so a wake-up that cleared the button's listeners would
    // leave the count at 0.
    screen->buttonNext->onClick.AddListener([&game] { ++game; });
    screen->StartEffect();  // the screen wakes with its first show
    EXPECT_TRUE(screen->buttonNext->Press()) << "no action set: nothing but the game's listener";
    EXPECT_EQ(game, 1);
    int next = 0;
    // Set after the screen has woken and the button has been pressed once, so the action must be
    // looked up at the press and not at the wake-up.
    screen->onClickNext = [&next] { ++next; };
    EXPECT_TRUE(screen->buttonNext->Press());
    EXPECT_EQ(next, 1);
    EXPECT_EQ(game, 2);
}

TEST_F(WinScreenTest, BannerSlidesInFromOffScreenToItsRestingPlaces) {
    const glm::vec3 rest1(40.0f, 250.0f, 0.0f), rest2(-20.0f, -180.0f, 0.0f);
    Build(rest1, rest2);
    screen->StartEffect();
    // Although the panels are already off-screen, the captured places are the ones given to Build:
    // the capture has to come before the move.
    EXPECT_EQ(banner->OriginalPositionRect1(), rest1);
    EXPECT_EQ(banner->OriginalPositionRect2(), rest2);
    ExpectOffScreen();
    Frames(9);  // half way: both panels on their way in, default ease
    EXPECT_GT(Pos1().x, rest1.x);
    EXPECT_LT(Pos1().x, 1500.0f);
    EXPECT_LT(Pos2().x, rest2.x);
    EXPECT_GT(Pos2().x, -1500.0f);
    RunToEnd();
    ExpectAtRest(rest1, rest2);
}

// Shown again at once, or half way through, or with a panel resting at the origin (which must
// not read as "not captured yet"): every show starts off-screen and ends at the first rest places.
TEST_F(WinScreenTest, EveryShowStartsOffScreenAndEndsAtTheSameRestingPlaces) {
    struct Case {
        const char* name;
        glm::vec3 rest1, rest2;
        // 30 frames are past the end of the slide, 9 are half way and 1 is barely begun.
        int framesBeforeAgain;
    };
    const Case cases[] = {
        {"after the end", {40, 250, 0}, {-20, -180, 0}, 30},
        {"half way", {40, 250, 0}, {-20, -180, 0}, 9},
        {"origin, half way", {40, 250, 0}, {0, 0, 0}, 9},
        {"both at origin, at once", {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.rest1, c.rest2);
        screen->StartEffect();
        Frames(c.framesBeforeAgain);
        // Capturing again here would store a position in mid-flight, and the panels would then
        // come to rest in the wrong place.
        screen->StartEffect();
        ExpectOffScreen();
        RunToEnd();
        ExpectAtRest(c.rest1, c.rest2);
        // The third show checks that the interrupted one has not shifted the stored places either.
        screen->StartEffect();
        ExpectOffScreen();
        RunToEnd();
        ExpectAtRest(c.rest1, c.rest2);
    }
}

TEST_F(WinScreenTest, AShowKillsTheLastShowsTweensInsteadOfRacingThem) {
    Build({40, 250, 0}, {-20, -180, 0});
    auto& tweens = Tween::Manager::Instance();
    Frames(1);
    // Tweens that are already running are counted first, so the checks below depend only on what
    // the banner adds.
    const std::size_t before = tweens.ActiveCount();
    for (int show = 0; show < 3; ++show) {
        banner->ShowTween();
        // Three of 18 frames, so the last show is still running when the next begins. Without the
        // kill the count above the baseline would go 4, 8, 12.
        Frames(3);
        EXPECT_EQ(tweens.ActiveCount(), before + 4) << "two panels, the message and the crown";
    }
    RunToEnd();
    EXPECT_EQ(tweens.ActiveCount(), before);
}

TEST_F(WinScreenTest, TheMessageGrowsWithAnElasticCurveAndTheRestWithTheDefaultEase) {
    const glm::vec3 rest1(40.0f, 250.0f, 0.0f);
    Build(rest1, {-20, -180, 0});
    screen->StartEffect();
    // Stops at 17 because the tweens finish with frame 18; every frame checked lies inside the
    // curve.
    for (int frame = 1; frame <= 17; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        // Frame 9 gives 9 / 60 / 0.3 = 0.5.
        const float progress = static_cast<float>(frame) / 60.0f / DURATION;
        // The scale runs from 0 to 1, so it equals the eased value itself.
        EXPECT_NEAR(TextScale(), Tween::Evaluate(Tween::Ease::InOutElastic, progress), 1e-4f);
        EXPECT_NEAR(CrownScale(), Tween::Evaluate(Tween::DEFAULT_EASE, progress), 1e-4f);
        // From 1500 to 40 is a way of -1460. An eased value of 0.75 would put the panel at 1500 -
        // 1095 = 405.
        const float x = 1500.0f + (rest1.x - 1500.0f) * Tween::Evaluate(Tween::DEFAULT_EASE, progress);
        // The tolerance is wider than for the scales because the panel travels 1460 units and the
        // error grows with the distance.
        EXPECT_NEAR(Pos1().x, x, 1e-2f);
    }
}

TEST_F(WinScreenTest, MissingPiecesAreSkipped) {
    Build({40, 250, 0}, {-20, -180, 0});
    // Cleared before the first show, so both the capture of the resting places and the tweens have
    // to do without these pieces.
    banner->textWinLost = nullptr;
    banner->imageCrown = nullptr;
    banner->rectangle2 = nullptr;
    screen->StartEffect();
    EXPECT_EQ(Pos1(), glm::vec3(1500.0f, 0.0f, 0.0f));
    RunToEnd();
    // The remaining panel must still make its whole way; one missing piece may not end the show
    // for the others.
    EXPECT_LT(glm::length(Pos1() - glm::vec3(40, 250, 0)), 1e-3f);
}

}  // namespace
}  // namespace screenstest
