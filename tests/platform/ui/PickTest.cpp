// Presses through the event system: the topmost raycast target under the pixel takes it, the
// nearest button on it or above it is pressed, and a hit swallows the press even when no button
// took it. Switched-off systems, objects and components take nothing.

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

// A 1000 x 2000 screen, one pixel per layout unit: layout (x, y) is pixel (x, 2000 - y).
class PickTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Engine::Screen::Set(1000, 2000, 160.0f);
        events = Engine::World::Instance().CreateObject("EventSystem")->AddComponent<UI::EventSystem>();
        canvas = MakeCanvas("Canvas");
    }
    static glm::vec2 Pixel(float x, float y) { return {x, 2000.0f - y}; }

    UI::EventSystem* events = nullptr;
    Engine::GameObject* canvas = nullptr;
};

TEST_F(PickTest, TheLaterOfTwoOverlappingButtonsTakesThePress) {
    int below = 0, above = 0;
    UI::Button* first = ButtonImage(*Widget(*canvas, "Below", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}), below);
    UI::Button* second = ButtonImage(*Widget(*canvas, "Above", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {100, 0}), above);

    UI::EventSystem::Hit hit = events->PressAt(Pixel(550, 1000));  // inside both
    EXPECT_EQ(hit.button, second);
    EXPECT_TRUE(hit.pressed);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    hit = events->PressAt(Pixel(380, 1000));  // only the first
    EXPECT_EQ(hit.button, first);
    EXPECT_EQ(below, 1);

    hit = events->PressAt(Pixel(900, 1900));  // nothing there: the board may take it
    EXPECT_EQ(hit.graphic, nullptr);
    EXPECT_EQ(hit.button, nullptr);
    EXPECT_FALSE(hit.pressed);
    EXPECT_EQ(above + below, 2);
}

TEST_F(PickTest, CanvasesStackBySortingOrderThenTreeOrder) {
    int back = 0, front = 0, later = 0;
    Engine::GameObject* top = MakeCanvas("Top", 5);  // made first, drawn last
    ButtonImage(*Widget(*top, "Front", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}), front);
    ButtonImage(*Widget(*canvas, "Back", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}), back);
    Engine::GameObject* same = MakeCanvas("SameOrder", 0);  // same order as "Canvas", later in the tree
    ButtonImage(*Widget(*same, "Later", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 300}), later);

    events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(front, 1) << "a higher sorting order is on top although it comes first in the tree";
    EXPECT_EQ(back, 0);
    events->PressAt(Pixel(500, 1150));  // Back and Later overlap here, Front does not reach
    EXPECT_EQ(later, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(PickTest, AHitSwallowsThePressWhenNoButtonTakesIt) {
    int below = 0;
    ButtonImage(*Widget(*canvas, "Below", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}), below);

    // A button that is not interactable: hit, reached, not pressed, and nothing below it fires.
    int locked = 0;
    UI::Button* lockedButton = ButtonImage(*Widget(*canvas, "Locked", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}), locked);
    lockedButton->SetInteractable(false);
    UI::EventSystem::Hit hit = events->PressAt(Pixel(500, 1000));
    EXPECT_NE(hit.graphic, nullptr);
    EXPECT_EQ(hit.button, lockedButton);
    EXPECT_FALSE(hit.pressed);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(below, 0);

    // A plain panel with no button anywhere above it swallows too.
    Engine::GameObject* panel = Widget(*canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 150});
    auto* image = panel->AddComponent<UI::Image>();
    hit = events->PressAt(Pixel(500, 1150));
    EXPECT_EQ(hit.graphic, image);
    EXPECT_EQ(hit.button, nullptr);
    EXPECT_EQ(below, 0);
}

TEST_F(PickTest, PressesGoUpToTheNearestButtonAndPassThroughNonTargets) {
    int outer = 0, inner = 0;
    Engine::GameObject* outerObject = Widget(*canvas, "Outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    ButtonImage(*outerObject, outer);
    Engine::GameObject* innerObject = Widget(*outerObject, "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    ButtonImage(*innerObject, inner);
    // An icon on the inner button is what is hit; the press goes up to the inner button.
    auto* icon = Widget(*innerObject, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100})->AddComponent<UI::Image>();
    // A label over everything that is no raycast target (the default for text) is looked through.
    Engine::GameObject* label = Widget(*canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 600});
    label->AddComponent<UI::Text>()->text = "LEVEL 1";

    UI::EventSystem::Hit hit = events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(hit.graphic, icon);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);

    // A switched-off button is passed over for the next one up.
    innerObject->GetComponent<UI::Button>()->SetEnabled(false);
    events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);

    // Made a raycast target, the label swallows the press.
    label->GetComponent<UI::Text>()->raycastTarget = true;
    hit = events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(hit.graphic, label->GetComponent<UI::Text>());
    EXPECT_EQ(hit.button, nullptr);
    EXPECT_EQ(outer, 1);
}

TEST_F(PickTest, InactiveObjectsAndDisabledComponentsTakeNothing) {
    int below = 0, above = 0;
    ButtonImage(*Widget(*canvas, "Below", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}), below);
    Engine::GameObject* group = Widget(*canvas, "Group", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    Engine::GameObject* aboveObject = Widget(*group, "Above", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    ButtonImage(*aboveObject, above);

    group->SetActive(false);  // an ancestor switched off
    events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(below, 1);
    group->SetActive(true);
    aboveObject->GetComponent<UI::Image>()->SetEnabled(false);  // the graphic switched off
    events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(below, 2);
    aboveObject->GetComponent<UI::Image>()->SetEnabled(true);
    events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(above, 1);

    // A whole canvas switched off, as a component or as an object.
    canvas->GetComponent<UI::Canvas>()->SetEnabled(false);
    EXPECT_EQ(events->PressAt(Pixel(500, 1000)).graphic, nullptr);
    canvas->GetComponent<UI::Canvas>()->SetEnabled(true);
    canvas->SetActive(false);
    EXPECT_EQ(events->PressAt(Pixel(500, 1000)).graphic, nullptr);
    EXPECT_EQ(below + above, 3);

    // A widget outside any canvas is never hit.
    canvas->SetActive(true);
    Engine::GameObject* loose = Engine::World::Instance().CreateObject("Loose");
    loose->AddComponent<UI::RectTransform>()->Stretch();
    loose->AddComponent<UI::Image>();
    EXPECT_EQ(events->Pick(Pixel(10, 10)).graphic, nullptr);
}

TEST_F(PickTest, ASwitchedOffEventSystemTakesNoPress) {
    int presses = 0;
    ButtonImage(*Widget(*canvas, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}), presses);
    EXPECT_EQ(UI::EventSystem::Current(), events);

    events->SetEnabled(false);
    EXPECT_EQ(UI::EventSystem::Current(), nullptr);
    const UI::EventSystem::Hit hit = events->PressAt(Pixel(500, 1000));
    EXPECT_EQ(hit.graphic, nullptr) << "the press is left to the board";
    EXPECT_FALSE(hit.pressed);
    EXPECT_EQ(presses, 0);

    // A second system that is on becomes the current one.
    auto* other = Engine::World::Instance().CreateObject("Other")->AddComponent<UI::EventSystem>();
    EXPECT_EQ(UI::EventSystem::Current(), other);
    other->PressAt(Pixel(500, 1000));
    EXPECT_EQ(presses, 1);
}

TEST_F(PickTest, PressesFollowTheScaledCanvas) {
    Engine::Screen::Set(540, 960, 210.0f);
    Engine::GameObject* scaled = MakeCanvas("Scaled", 1, true);  // 0.5 pixels per unit
    int presses = 0;
    // The top-right button of the play screen: 150 units from the corner, 44 in.
    ButtonImage(*Widget(*scaled, "Corner", {1, 1}, {1, 1}, {150, 150}, {-44, -44}), presses);
    events->PressAt({540 - 22 - 70, 22 + 70});
    EXPECT_EQ(presses, 1);
    events->PressAt({540 - 22 + 5, 22 + 70});  // in the margin
    EXPECT_EQ(presses, 1);
}

}  // namespace
