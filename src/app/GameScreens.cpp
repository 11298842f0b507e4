#include "app/GameScreens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/SceneAnchors.h"
#include "app/ScreenPalette.h"
#include "app/WidgetBuild.h"
#include "board/LevelSprite.h"
#include "game/screens/Confetti.h"
#include "game/screens/ConfettiDirection.h"
#include "game/screens/GroupGameOver.h"
#include "game/screens/GroupGameOverWinLose.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/screens/HintSprite.h"
#include "game/screens/TutorialLevel.h"
#include "game/screens/TutorialSprite.h"
#include "game/screens/WavesController.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

using Engine::GameObject;
using widgets::Fill;
using widgets::Label;
using widgets::Widget;
using palette::WHITE;

// The palette of the play and win screens, beside the shared one. Their cards let a little of
// the board through.
constexpr glm::vec4 PANEL{palette::PANEL.x, palette::PANEL.y, palette::PANEL.z, 0.94f};
constexpr glm::vec4 BOOSTER{0.22f, 0.50f, 0.96f, 1.0f};
constexpr glm::vec4 COUNT_RED{0.94f, 0.33f, 0.36f, 1.0f};
constexpr glm::vec4 DISABLED{0.05f, 0.06f, 0.10f, 0.66f};
constexpr glm::vec4 STRIP{0.05f, 0.06f, 0.10f, 1.0f};
constexpr glm::vec4 GOLD{0.99f, 0.77f, 0.22f, 1.0f};
constexpr glm::vec4 CORAL{0.96f, 0.42f, 0.38f, 1.0f};
constexpr glm::vec4 INK{0.27f, 0.11f, 0.05f, 1.0f};
constexpr glm::vec4 SHADE{0.02f, 0.03f, 0.08f, 0.74f};

GameObject* Stretched(GameObject& parent, const std::string& name, float inset = 0.0f) {
    GameObject* object = parent.CreateChild(name);
    object->AddComponent<UI::RectTransform>()->Stretch(inset);
    return object;
}

UI::Image* IconImage(GameObject& object, UI::Icon icon, glm::vec4 color) {
    UI::Image* image = Fill(object, color, UI::ImageShape::Icon);
    image->icon = icon;
    image->raycastTarget = false;
    return image;
}

GameObject* Canvas(const std::string& name, int sortingOrder) {
    GameObject* object = Engine::World::Instance().CreateObject(name);
    object->AddComponent<UI::Canvas>()->sortingOrder = sortingOrder;
    object->AddComponent<UI::CanvasScaler>();
    return object;
}

// A rounded button with an icon in its middle.
UI::Button* IconButton(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot, float size,
                       glm::vec2 position, glm::vec4 color, UI::Icon icon) {
    GameObject* object = Widget(parent, name, anchor, pivot, {size, size}, position);
    Fill(*object, color, UI::ImageShape::RoundedRect, size * 0.28f);
    auto* button = object->AddComponent<UI::Button>();
    GameObject* iconObject = Widget(*object, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {size * 0.56f, size * 0.56f}, {0, 0});
    IconImage(*iconObject, icon, WHITE);
    return button;
}

// The small green "watch an ad" mark at a button's top-right corner.
GameObject* AdMark(GameObject& button, float size) {
    GameObject* mark = Widget(button, "AdMark", {1.0f, 1.0f}, {0.5f, 0.5f}, {size, size}, {-size * 0.2f, -size * 0.2f});
    Fill(*mark, palette::GREEN, UI::ImageShape::Circle)->raycastTarget = false;
    GameObject* play = Widget(*mark, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {size * 0.5f, size * 0.5f}, {size * 0.04f, 0});
    IconImage(*play, UI::Icon::Play, WHITE);
    return mark;
}

void Caption(GameObject& button, const std::string& text) {
    GameObject* caption = Widget(button, "Caption", {0.5f, 0.0f}, {0.5f, 1.0f}, {320, 60}, {0, -14});
    Label(*caption, text, 40, {1.0f, 1.0f, 1.0f, 0.85f});
}

// "No moves left", with undo and replay, over the middle of the board; the game shows it.
void BuildNoMovesBanner(GameObject& root, GroupGamePlayUI& ui) {
    constexpr float BUTTON = 150.0f;
    // High on the screen, over the sky, so the stuck board stays in sight.
    GameObject* banner = Widget(root, "NoMoves", {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 330}, {0, 560});
    Fill(*banner, PANEL, UI::ImageShape::RoundedRect, 60);
    Label(*Widget(*banner, "textNoMoves", {0.5f, 1.0f}, {0.5f, 1.0f}, {780, 100}, {0, -24}), "No moves left", 62, WHITE);
    ui.buttonNoMovesUndo =
        IconButton(*banner, "buttonUndo", {0.32f, 0.0f}, {0.5f, 0.0f}, BUTTON, {0, 40}, BOOSTER, UI::Icon::Undo);
    ui.buttonNoMovesReplay =
        IconButton(*banner, "buttonReplay", {0.68f, 0.0f}, {0.5f, 0.0f}, BUTTON, {0, 40}, BOOSTER, UI::Icon::Replay);
    ui.noMoves = banner;
    banner->SetActive(false);
}

GroupGamePlayUI* BuildPlayScreen() {
    constexpr float BUTTON = 190.0f;
    constexpr float TOP_BUTTON = 150.0f;
    GameObject* root = Canvas("GamePlayUI", 0);
    auto* ui = root->AddComponent<GroupGamePlayUI>();
    ui->canvasScaler = root->GetComponent<UI::CanvasScaler>();

    // The first child is the group of top buttons, which the developer tools can hide.
    GameObject* top = Stretched(*root, "TopButtons");
    top->AddComponent<UI::SafeAreaPanel>();
    ui->buttonReplay = IconButton(*top, "buttonReplay", {0, 1}, {0, 1}, TOP_BUTTON, {44, -44}, PANEL, UI::Icon::Replay);
    GameObject* level = Widget(*top, "textLevel", {0.5f, 1.0f}, {0.5f, 1.0f}, {640, 130}, {0, -52});
    ui->textLevel = Label(*level, "LEVEL 1", 86, WHITE);
    ui->buttonShowAdSkipLevel =
        IconButton(*top, "buttonShowAdSkipLevel", {1, 1}, {1, 1}, TOP_BUTTON, {-44, -44}, PANEL, UI::Icon::Skip);
    AdMark(*ui->buttonShowAdSkipLevel->gameObject(), 62);

    // The helps, above the banner strip.
    GameObject* bottom = Widget(*root, "BottomButtons", {0.5f, 0.0f}, {0.5f, 0.0f}, {1080, 260}, {0, 230});
    bottom->GetComponent<UI::RectTransform>()->anchorMin = {0.0f, 0.0f};
    bottom->GetComponent<UI::RectTransform>()->anchorMax = {1.0f, 0.0f};
    bottom->GetComponent<UI::RectTransform>()->sizeDelta = {0.0f, 260.0f};

    ui->buttonUndo = IconButton(*bottom, "buttonUndo", {0.22f, 0.5f}, {0.5f, 0.5f}, BUTTON, {0, 0}, PANEL, UI::Icon::Undo);
    GameObject* undo = ui->buttonUndo->gameObject();
    Caption(*undo, "UNDO");
    GameObject* bubble = Widget(*undo, "CountBubble", {1, 1}, {0.5f, 0.5f}, {78, 78}, {-14, -14});
    ui->countBubble = bubble;
    Fill(*bubble, COUNT_RED, UI::ImageShape::Circle)->raycastTarget = false;
    GameObject* count = Stretched(*bubble, "buttonUndoTextCount");
    ui->buttonUndoTextCount = Label(*count, "0", 44, WHITE);
    // The badge covers the count when no undo is left: watch an ad for more.
    GameObject* badge = Widget(*undo, "showAdUndo", {1, 1}, {0.5f, 0.5f}, {132, 70}, {-22, -14});
    ui->showAdUndo = badge;
    Fill(*badge, palette::GREEN, UI::ImageShape::RoundedRect, 35)->raycastTarget = false;
    GameObject* adIcon = Widget(*badge, "adIconUndo", {0, 0.5f}, {0.5f, 0.5f}, {40, 40}, {34, 0});
    ui->adIconUndo = IconImage(*adIcon, UI::Icon::Play, WHITE);
    GameObject* refill = Widget(*badge, "textUndoIncreaseCount", {1, 0.5f}, {1, 0.5f}, {80, 60}, {-10, 0});
    ui->textUndoIncreaseCount = Label(*refill, "+0", 38, WHITE);

    ui->buttonShowAdAddTube =
        IconButton(*bottom, "buttonShowAdAddTube", {0.5f, 0.5f}, {0.5f, 0.5f}, BUTTON, {0, 0}, BOOSTER, UI::Icon::AddTube);
    GameObject* addTube = ui->buttonShowAdAddTube->gameObject();
    Caption(*addTube, "+1 TUBE");
    ui->buttonShowAdAddTubeAdMark = AdMark(*addTube, 66);
    GameObject* addTubeOff = Stretched(*addTube, "buttonShowAdAddTubeDisable");
    ui->buttonShowAdAddTubeDisable = Fill(*addTubeOff, DISABLED, UI::ImageShape::RoundedRect, BUTTON * 0.28f);

    GameObject* remove = Widget(*bottom, "buttonShowAdRemoveBall", {0.78f, 0.5f}, {0.5f, 0.5f}, {BUTTON, BUTTON}, {0, 0});
    Fill(*remove, BOOSTER, UI::ImageShape::RoundedRect, BUTTON * 0.28f);
    ui->buttonShowAdRemoveBall = remove->AddComponent<UI::Button>();
    GameObject* removeIcon = Widget(*remove, "buttonRemoveBallIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {106, 106}, {0, 0});
    ui->buttonRemoveBallIcon = IconImage(*removeIcon, UI::Icon::RemoveBall, WHITE);
    Caption(*remove, "CLEAR COLOUR");
    ui->buttonShowAdRemoveBallAdMark = AdMark(*remove, 66);
    GameObject* removeOff = Stretched(*remove, "buttonShowAdRemoveBallDisable");
    ui->buttonShowAdRemoveBallDisable = Fill(*removeOff, DISABLED, UI::ImageShape::RoundedRect, BUTTON * 0.28f);

    // The hint, beside undo; shown only while its switch is on (the game controls it).
    ui->buttonHint = IconButton(*bottom, "buttonHint", {0.5f, 0.5f}, {0.5f, 0.5f}, BUTTON, {0, 0}, PANEL, UI::Icon::Hand);
    Caption(*ui->buttonHint->gameObject(), "HINT");
    ui->hintAdMark = AdMark(*ui->buttonHint->gameObject(), 66);
    ui->hintAdMark->SetActive(false);
    ui->buttonHint->gameObject()->SetActive(false);
    BuildNoMovesBanner(*root, *ui);

    // A short note ("Nothing to undo", "This deal cannot be won...") in the top bar, over the
    // level caption: clear of the board, so it never hides a ball, and opaque, so it reads on
    // any water and either theme. It takes no press and fades by itself.
    constexpr glm::vec2 NOTE{500, 130};  // the caption's height, three lines of its text; clear of the gear and skip
    GameObject* note = Widget(*root, "Message", {0.0f, 0.0f}, {0.5f, 0.5f}, NOTE, {0, 0});
    note->AddComponent<CentredOver>()->target = level->GetComponent<UI::RectTransform>();
    ui->message = Fill(*note, palette::PANEL, UI::ImageShape::RoundedRect, 40);
    ui->message->raycastTarget = false;
    ui->textMessage = Label(*Widget(*note, "textMessage", {0.5f, 0.5f}, {0.5f, 0.5f}, {NOTE.x - 32, NOTE.y}, {0, 0}), "", 36, WHITE);
    note->SetActive(false);

    // The strips behind the bottom banner; the game sizes them once the ad service is up. The
    // second one is the iOS layout's and shows only there.
    for (const char* name : {"bottomBannerWhiteBar", "bottomBannerWhiteBarIOS"}) {
        GameObject* strip = root->CreateChild(name);
        auto* rect = strip->AddComponent<UI::RectTransform>();
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 0.0f};
        rect->pivot = {0.5f, 0.0f};
        rect->sizeDelta = {0.0f, 150.0f};
        Fill(*strip, STRIP);
    }
    ui->bottomBannerWhiteBar = root->Find("bottomBannerWhiteBar");
    ui->bottomBannerWhiteBarIOS = root->Find("bottomBannerWhiteBarIOS");
    ui->bottomBannerWhiteBarIOS->SetActive(Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer);
    return ui;
}

GroupGameOver* BuildWinScreen() {
    GameObject* root = Canvas("GameOverUI", 10);
    auto* screen = root->AddComponent<GroupGameOver>();
    // The first child is the backdrop: it takes every press while the win screen is up.
    Fill(*Stretched(*root, "Backdrop"), SHADE);

    GameObject* bannerObject = Widget(*root, "gameOverWinLose", {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 720}, {0, 190});
    auto* banner = bannerObject->AddComponent<GroupGameOverWinLose>();
    GameObject* rect2 = Widget(*bannerObject, "rectangle2", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 120}, {0, -118});
    Fill(*rect2, CORAL, UI::ImageShape::RoundedRect, 40)->raycastTarget = false;
    Label(*Stretched(*rect2, "Text"), "LEVEL CLEARED", 54, WHITE);
    GameObject* rect1 = Widget(*bannerObject, "rectangle1", {0.5f, 0.5f}, {0.5f, 0.5f}, {920, 190}, {0, 40});
    Fill(*rect1, GOLD, UI::ImageShape::RoundedRect, 60)->raycastTarget = false;
    GameObject* message = Widget(*bannerObject, "textWinLost", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 190}, {0, 40});
    banner->textWinLost = Label(*message, GroupGameOver::TextWinBonus[0], 100, INK);
    GameObject* crown = Widget(*bannerObject, "imageCrown", {0.5f, 0.5f}, {0.5f, 0.5f}, {280, 210}, {0, 262});
    IconImage(*crown, UI::Icon::Crown, GOLD);
    banner->rectangle1 = rect1->GetComponent<UI::RectTransform>();
    banner->rectangle2 = rect2->GetComponent<UI::RectTransform>();
    banner->imageCrown = crown;
    screen->gameOverWinLose = banner;

    GameObject* next = Widget(*root, "buttonNext", {0.5f, 0.5f}, {0.5f, 0.5f}, {540, 176}, {0, -330});
    Fill(*next, palette::GREEN, UI::ImageShape::RoundedRect, 88);
    screen->buttonNext = next->AddComponent<UI::Button>();
    Label(*Widget(*next, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {-36, 0}), "NEXT", 80, WHITE);
    IconImage(*Widget(*next, "Icon", {1.0f, 0.5f}, {1.0f, 0.5f}, {86, 86}, {-56, 0}), UI::Icon::Next, WHITE);

    // The fewest-moves line and its star, between the banner and next; the game shows them.
    GameObject* fewest = Widget(*root, "textFewestMoves", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 90}, {60, -196});
    screen->textFewestMoves = Label(*fewest, "", 50, WHITE);
    fewest->SetActive(false);
    GameObject* star = Widget(*root, "imageStar", {0.5f, 0.5f}, {0.5f, 0.5f}, {96, 96}, {-270, -196});
    IconImage(*star, UI::Icon::Star, GOLD);
    screen->imageStar = star;
    star->SetActive(false);

    root->SetActive(false);
    return screen;
}

// One hint step: a pointer bobbing above a tube, and the hint's words under the caption.
GameObject* HintStep(GameObject& set, const std::string& name, LevelSprite& board, int tube, const std::string& words,
                     const Render::MaterialRef& pointerMaterial) {
    GameObject* step = set.CreateChild(name);
    auto* anchor = step->AddComponent<TubeAnchor>();
    anchor->board = &board;
    anchor->tubeIndex = tube;
    GameObject* pointer = step->CreateChild("pointer");
    pointer->transform().SetLocalScale(glm::vec3(TubePointer::SCALE));
    // Leaning its tail away from the camera, which looks down at the board: seen side on, it
    // reads as an arrow; upright, it was seen from above, head first, like a pin.
    pointer->transform().SetLocalEulerAngles(glm::vec3(TubePointer::LEAN, 0.0f, 0.0f));
    auto* shape = pointer->AddComponent<Render::MeshRenderer>();
    shape->shape = Render::Shape::Pointer;
    shape->material = pointerMaterial;

    GameObject* hint = step->CreateChild("Hint");
    hint->AddComponent<UI::Canvas>()->sortingOrder = 5;
    hint->AddComponent<UI::CanvasScaler>();
    GameObject* safe = Stretched(*hint, "Safe");
    safe->AddComponent<UI::SafeAreaPanel>();
    Label(*Widget(*safe, "Text", {0.5f, 1.0f}, {0.5f, 1.0f}, {980, 110}, {0, -200}), words, 54, WHITE);
    return step;
}

TutorialSprite* BuildTutorial(LevelSprite& board) {
    GameObject* root = Engine::World::Instance().CreateObject("Tutorial");
    auto* tutorial = root->AddComponent<TutorialSprite>();
    auto pointer = Render::MakeMaterial("Pointer", {1.0f, 0.86f, 0.32f, 1.0f});
    struct Step {
        int tube;
        const char* words;
    };
    // One hint set per tutorial level: two steps on the first (lift, then drop), one after.
    const std::vector<std::vector<Step>> sets = {
        {{0, "Tap a tube to lift its top ball"}, {1, "Now tap this tube to drop it"}},
        {{0, "Same colour on same colour, or into an empty tube"}},
        {{0, "Fill each tube with four balls of one colour"}},
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        GameObject* set = root->CreateChild("TutorialLevel" + std::to_string(i));
        for (std::size_t s = 0; s < sets[i].size(); ++s)
            HintStep(*set, "Step" + std::to_string(s), board, sets[i][s].tube, sets[i][s].words, pointer);
        tutorial->listTutorial.push_back(set->AddComponent<TutorialLevel>());
    }
    root->SetActive(false);  // the game switches it on for a tutorial level
    return tutorial;
}

// The hint's pointers (the tutorial's, over the tube to tap, then the target) and the hand over
// the undo button.
HintSprite* BuildHint(LevelSprite& board, GroupGamePlayUI& playScreen) {
    GameObject* root = Engine::World::Instance().CreateObject("Hint");
    auto* hint = root->AddComponent<HintSprite>();
    auto material = Render::MakeMaterial("HintPointer", {1.0f, 0.86f, 0.32f, 1.0f});
    GameObject* set = root->CreateChild("Pointers");
    std::vector<TubeAnchor*> anchors;
    for (int s = 0; s < 2; ++s) {
        GameObject* step = set->CreateChild("Step" + std::to_string(s));
        auto* anchor = step->AddComponent<TubeAnchor>();
        anchor->board = &board;
        anchors.push_back(anchor);
        GameObject* pointer = step->CreateChild("pointer");
        pointer->transform().SetLocalScale(glm::vec3(TubePointer::SCALE));
        pointer->transform().SetLocalEulerAngles(glm::vec3(TubePointer::LEAN, 0.0f, 0.0f));
        auto* shape = pointer->AddComponent<Render::MeshRenderer>();
        shape->shape = Render::Shape::Pointer;
        shape->material = material;
    }
    hint->pointers = set->AddComponent<TutorialLevel>();
    set->SetActive(false);
    std::vector<Engine::Ref<TubeAnchor>> refs(anchors.begin(), anchors.end());
    hint->aim = [refs](int step, int tube) {
        if (step < 0 || static_cast<std::size_t>(step) >= refs.size()) return;
        if (TubeAnchor* anchor = refs[static_cast<std::size_t>(step)].Get()) {
            anchor->tubeIndex = tube;
            anchor->Place();
        }
    };

    if (playScreen.buttonUndo) {
        // Over the top of the button, below the note the hint shows above the helps; the gold
        // badge beside the hand (clear of the count bubble) counts the undos still to take.
        GameObject* hand = Widget(*playScreen.buttonUndo->gameObject(), "hintUndo", {0.5f, 1.0f}, {0.5f, 0.0f},
                                  {150, 110}, {-30, -56});
        IconImage(*Widget(*hand, "Icon", {0.5f, 0.0f}, {0.5f, 0.0f}, {96, 96}, {0, 0}), UI::Icon::Hand, GOLD);
        GameObject* badge = Widget(*hand, "Badge", {0.0f, 1.0f}, {0.5f, 0.5f}, {64, 64}, {10, -10});
        Fill(*badge, GOLD, UI::ImageShape::Circle)->raycastTarget = false;
        hint->textUndoCount = Label(*Stretched(*badge, "textUndoCount"), "1", 40, INK);
        hint->undoPointer = hand;
        hand->SetActive(false);
    }
    return hint;
}

std::vector<Render::ParticleBurst*> Bursts(GameObject& parent, int count, int pieces, glm::vec3 direction,
                                           float spread) {
    std::vector<Render::ParticleBurst*> bursts;
    for (int i = 0; i < count; ++i) {
        auto* burst = parent.CreateChild("Burst" + std::to_string(i))->AddComponent<Render::ParticleBurst>();
        burst->count = pieces;
        burst->direction = direction;
        burst->spreadDegrees = spread;
        bursts.push_back(burst);
    }
    return bursts;
}

// The water behind the board, with a wave running along its line: a strip of the background's
// top edge in the background quad's own units.
std::shared_ptr<Render::Mesh> WaveStrip() {
    constexpr int COLUMNS = 72;
    constexpr float LOW = 0.46f, HIGH = 0.512f;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    // In front of the water by more than the depth buffer resolves at that distance.
    constexpr float FRONT = -0.8f;
    for (int i = 0; i <= COLUMNS; ++i) {
        const float x = -0.5f + static_cast<float>(i) / COLUMNS;
        vertices.emplace_back(x, LOW, FRONT);
        vertices.emplace_back(x, HIGH, FRONT);
    }
    for (std::uint32_t i = 0; i < COLUMNS; ++i) {
        const std::uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        indices.insert(indices.end(), {a, c, b, b, c, d});
    }
    auto mesh = std::make_shared<Render::Mesh>();
    mesh->SetTriangles(std::move(vertices), std::move(indices));
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace

ScreenHandles BuildScreens(LevelSprite& board) {
    auto& world = Engine::World::Instance();
    ScreenHandles h;
    world.CreateObject("EventSystem")->AddComponent<UI::EventSystem>();
    h.playScreen = BuildPlayScreen();
    h.winScreen = BuildWinScreen();
    h.tutorial = BuildTutorial(board);
    h.hint = BuildHint(board, *h.playScreen);

    GameObject* confetti = world.CreateObject("Confetti");
    h.confetti = confetti->AddComponent<Confetti>();
    h.confetti->maxPosition = {3.2f, 2.4f};
    confetti->AddComponent<BoardAnchor>()->board = &board;
    Bursts(*confetti, 15, 36, {0.0f, 1.0f, 0.0f}, 70.0f);  // the component collects them when it wakes

    GameObject* direction = world.CreateObject("ConfettiDirection");
    h.confettiDirection = direction->AddComponent<ConfettiDirection>();
    h.confettiDirection->maxPosition = {1.0f, 1.0f};
    Bursts(*direction, 3, 30, {0.0f, 1.0f, 0.0f}, 35.0f);

    // The water: the board's background quad spread over the lower part of the view, the
    // camera's clear colour (the theme's) above it.
    if (board.gameObject()->Parent()) {
        if (GameObject* background = board.gameObject()->Parent()->Find("Background")) {
            if (auto* quad = background->GetComponent<Render::MeshRenderer>()) {
                quad->fillsView = false;
                quad->unlit = true;
            }
            auto* backdrop = background->AddComponent<ViewBackdrop>();
            backdrop->top = 0.42f;
            GameObject* waves = background->CreateChild("Waves");
            waves->AddComponent<Render::MeshFilter>()->mesh = WaveStrip();
            h.waveMesh = waves->AddComponent<Render::MeshRenderer>();
            h.waveMesh->shape = Render::Shape::Custom;
            h.waveMesh->material = Render::MakeMaterial("Waves", {0.42f, 0.62f, 0.95f, 0.42f});
        }
    }
    return h;
}

std::function<ScreenBand()> CoveredBand(GroupGamePlayUI& playScreen, Engine::GameObject* tutorial) {
    // The tutorial's words sit below the caption (see HintStep): this much more is kept clear
    // while they show; otherwise the board may come up to the caption.
    constexpr float WORDS_BELOW_CAPTION = 140.0f;
    auto rectOf = [](Engine::GameObject* object) {
        return Engine::Ref<UI::RectTransform>(object ? object->GetComponent<UI::RectTransform>() : nullptr);
    };
    const auto caption = rectOf(playScreen.textLevel ? playScreen.textLevel->gameObject() : nullptr);
    const auto helps = rectOf(playScreen.buttonUndo ? playScreen.buttonUndo->gameObject()->Parent() : nullptr);
    const Engine::Ref<UI::CanvasScaler> scaler(playScreen.canvasScaler);
    const Engine::Ref<Engine::GameObject> words(tutorial);
    return [caption, helps, scaler, words, hasTutorial = tutorial != nullptr] {
        ScreenBand band;
        const bool tutorialShown = !hasTutorial || (words.Get() && words.Get()->ActiveInHierarchy());
        band.pointerOverLiftedBall = tutorialShown;
        const float height = static_cast<float>(Engine::Screen::Height());
        if (!(height > 0.0f)) return band;
        if (const UI::RectTransform* rect = caption.Get()) {
            const auto quad = rect->ScreenQuad();
            float lowest = 0.0f;
            for (const glm::vec2& corner : quad.corner) lowest = std::max(lowest, corner.y);
            const float scale = scaler.Get() ? scaler.Get()->ScaleFactor() : 1.0f;
            band.top = (lowest + (tutorialShown ? WORDS_BELOW_CAPTION * scale : 0.0f)) / height;
        }
        if (const UI::RectTransform* rect = helps.Get()) {
            const auto quad = rect->ScreenQuad();
            float highest = height;
            for (const glm::vec2& corner : quad.corner) highest = std::min(highest, corner.y);
            band.bottom = 1.0f - highest / height;
        }
        return band;
    };
}

ZEQ::WavesController* AddWaves(GameObject& object, Render::MeshRenderer* waveMesh) {
    auto* waves = object.AddComponent<ZEQ::WavesController>();
    waves->waveMesh = waveMesh;
    // In the background quad's units: a gentle swell a few pixels high.
    waves->waveHeight = 0.008f;
    waves->speed = 1.3f;
    waves->waveLength = 12.0f;
    waves->randomHeight = 0.0012f;
    waves->randomSpeed = 2.0f;
    return waves;
}

}  // namespace app
