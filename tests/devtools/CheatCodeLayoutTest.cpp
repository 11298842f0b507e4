// Where the panel puts its widgets, with text measured at 10 pixels a character.
#include <gtest/gtest.h>

#include "devtools/CheatCodeLayout.h"

using namespace ZEQModules;

namespace {

// Ignores the font size, so that expected widths can be worked out by hand: "Send" is 40 wide at
// any size.
float TenPerCharacter(const std::string& text, float) { return 10.0f * static_cast<float>(text.size()); }

// The screen most tests here use: font 40, row unit B = 80 and button width 400.
CheatCodeLayout Phone() { return CheatCodeLayout(CheatCodeMetrics::For(1080, 1920), TenPerCharacter); }

void ExpectRect(const Gui::PixelRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST(CheatCodeLayout, FontAndRowUnitFollowTheScreenWidth) {
    struct Case {
        int width;
        int font;
        float b;
    };
    // The fonts agree with the width divided by 27 and cut to a whole number: 1536 / 27 is 56.9
    // and gives 56. The button height is twice the font and the width ten times it.
    for (const Case& c : {Case{1080, 40, 80.0f}, Case{1536, 56, 112.0f}, Case{1000, 37, 74.0f}}) {
        const CheatCodeMetrics m = CheatCodeMetrics::For(c.width, 2000);
        EXPECT_EQ(m.fontSize, c.font) << c.width;
        EXPECT_FLOAT_EQ(m.buttonHeight, c.b) << c.width;
        EXPECT_FLOAT_EQ(m.buttonWidth, 10.0f * static_cast<float>(c.font)) << c.width;
    }
}

TEST(CheatCodeLayout, PasswordScreen) {
    const PasswordScreenLayout p = Phone().PasswordScreen();
    // Starts a quarter of the way down and reaches the bottom edge, 480 + 1440 = 1920. At this
    // height it lies clear of the field, which ends at 350.
    ExpectRect(p.closeArea, 0, 480, 1080, 1440);
    ExpectRect(p.field, 270, 50, 540, 300);
    ExpectRect(p.send, 540 - 45, 390, 90, 80);  // "Send" is 40 wide, plus 50, centred
}

TEST(CheatCodeLayout, CommandListFrame) {
    const CheatCodeLayout layout = Phone();
    const CommandListLayout l = layout.CommandList(3);
    ExpectRect(l.close, 20, 20, 100, 80);
    ExpectRect(l.search, 760, 20, 300, 80);
    ExpectRect(l.searchLabel, 610, 20, 150, 80);
    ExpectRect(l.view, 0, 192, 1080, 1728);
    EXPECT_FLOAT_EQ(l.scrollbarWidth, 54.0f);
    EXPECT_FLOAT_EQ(l.contentHeight, 1728.0f) << "at least the view";
    // Twenty commands need 27 rows of 96, or 2592, more than the view. Three need only 960, so the
    // view's 1728 is used instead.
    EXPECT_FLOAT_EQ(layout.CommandList(20).contentHeight, 96.0f * 27.0f) << "1.2 B per command, seven spare";
}

TEST(CheatCodeLayout, ButtonRowsAreCentredAndSpaced) {
    CheatCodeParam button;
    button.buttonText = "Set Game Over";  // 130 wide
    // The text's 130 plus 50 makes 180, set half to each side of 540, and row 3 starts at 3 x 96 =
    // 288.
    ExpectRect(Phone().Row(button, 3).button, 540 - 90, 288, 180, 80);
}

TEST(CheatCodeLayout, InputsFillLeftOfTheActionFromRightToLeft) {
    CheatCodeParam one;
    one.type = CheatCodeType::ButtonWithInputText;
    one.buttonText = "Set Level";
    one.inputParams = {InputParam{"", "10"}};
    const RowLayout r1 = Phone().Row(one, 0);
    // Inputs end at 540 and the button follows after a gap of 10. Its width is 90 for the text
    // plus 50.
    ExpectRect(r1.button, 550, 0, 140, 80);
    ASSERT_EQ(r1.inputs.size(), 1u);
    ExpectRect(r1.inputs[0].field, 270, 0, 270, 80);  // W/4 is narrower than G minus ": "
    EXPECT_FLOAT_EQ(r1.inputs[0].label.w, 0.0f);

    CheatCodeParam two;
    two.type = CheatCodeType::ButtonWithInputText;
    two.buttonText = "Test";
    two.inputParams = {InputParam{"", ""}, InputParam{"y", "5"}};
    const RowLayout r2 = Phone().Row(two, 1);
    ExpectRect(r2.button, 730, 96, 90, 80);  // G = 2W/3 = 720
    ASSERT_EQ(r2.inputs.size(), 2u);
    // Placed from the right: the last field spans 450 to 720, its label 420 to 450, and the first
    // field ends where that label begins.
    ExpectRect(r2.inputs[1].field, 450, 96, 270, 80);
    ExpectRect(r2.inputs[1].label, 420, 96, 30, 80);  // "y: "
    ExpectRect(r2.inputs[0].field, 150, 96, 270, 80);

    CheatCodeParam narrow = two;
    narrow.inputParams = {InputParam{std::string(30, 'a'), ""}, InputParam{std::string(30, 'b'), ""}};
    // (720 - 2 x 320) / 2 = 40 is narrower than W/4.
    EXPECT_FLOAT_EQ(Phone().Row(narrow, 0).inputs[0].field.w, 40.0f);
}

TEST(CheatCodeLayout, DropdownWidthIsClampedAndItsListShowsAtMostTenRows) {
    struct Case {
        std::size_t longest;
        std::size_t options;
        float width;
        float listHeight;
    };
    // A longest option of 20 pixels is raised to 240, one of 300 is kept, and one of 800 is cut to
    // 486. Rows are 72 high, so twelve options still give a list of 720.
    for (const Case& c : {Case{2, 6, 240.0f, 6 * 72.0f}, Case{30, 12, 300.0f, 10 * 72.0f},
                          Case{80, 1, 486.0f, 72.0f}}) {
        CheatCodeParam d;
        d.type = CheatCodeType::ButtonWithDropdown;
        d.buttonText = "Const Number Type Ball";
        d.dropdownParam.options.assign(c.options, "x");
        d.dropdownParam.options[0] = std::string(c.longest, 'o');
        const RowLayout row = Phone().Row(d, 2);
        ExpectRect(row.button, 540, 192, c.width, 80);
        ExpectRect(row.label, 540 - 240, 192, 240, 80);  // "Const Number Type Ball: " ends at W/2
        const Gui::PixelRect list = Phone().OptionList(d.dropdownParam, row.button, {0.0f, 100.0f});
        // The row is in content coordinates and the list in screen ones: view top 192, plus row
        // 192, plus button 80, less 100 scrolled, puts it at 364.
        ExpectRect(list, 540, 192 + 192 + 80 - 100, c.width, c.listHeight);
    }
}

}  // namespace
