// Which stored boards of a level in progress the rules take back (the process test covers the
// reasons a player meets; these are the ones only an edited or broken entry gives).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/BoardLimits.h"
#include "game/flow/LevelResume.h"

namespace {

// Two colours on four tubes, the extra tube shown: 0 on top of tube 0 came from tube 2, then the
// 1 in the extra tube from tube 1.
LevelInProgress Playing() {
    LevelInProgress stored;
    stored.level = 7;
    stored.board.numberTube = 4;
    stored.board.ballToRemove = 1;
    stored.board.tubeData = {{{0, 0, 1, 0}}, {{1, 1}}, {{0}}, {}};
    stored.bonusShown = true;
    stored.bonusBalls = {1};
    stored.moves = {2, 0, 1, BoardLimits::REGULAR_TUBES};
    return stored;
}

}  // namespace

TEST(LevelResume, TheRulesTakeAPlayedBoardBackThroughItsMovesAndRefuseWhatNoPlayCouldLeave) {
    ASSERT_EQ(LevelResume::Check(Playing(), ColourRule::Match), std::nullopt);

    struct Case {
        const char* name;
        void (*change)(LevelInProgress&);
        ColourRule rule;
        const char* reason;  // a part of the answer
    };
    const std::vector<Case> cases = {
        {"balls in the hidden extra tube", [](LevelInProgress& s) { s.bonusShown = false; }, ColourRule::Match,
         "hidden extra tube"},
        {"the removed colour on the board", [](LevelInProgress& s) { s.colourRemoved = true; }, ColourRule::Match,
         "removed colour 1"},
        {"a won board",
         [](LevelInProgress& s) {
             s.board.tubeData = {{{0, 0, 0, 0}}, {{1, 1, 1, 1}}};
             s.bonusBalls.clear();
             s.moves.clear();
         },
         ColourRule::Match, "won already"},
        {"a move whose tube is empty now", [](LevelInProgress& s) { s.moves.insert(s.moves.end(), {0, 3}); }, ColourRule::Match,
         "move 3 (0 -> 3) cannot be taken back"},
        {"moves that begin on an overfull tube",
         [](LevelInProgress& s) { s.moves.insert(s.moves.begin(), {0, 2, 0, 2}); }, ColourRule::Match, "overfull"},
        {"a move without its destination", [](LevelInProgress& s) { s.moves.push_back(0); }, ColourRule::Match,
         "no destination"},
        {"a colour id without a look", [](LevelInProgress& s) { s.bonusBalls = {BoardLimits::BALL_LOOKS}; },
         ColourRule::Match, "has no look"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelInProgress stored = Playing();
        c.change(stored);
        const std::optional<std::string> reason = LevelResume::Check(stored, c.rule);
        ASSERT_TRUE(reason.has_value());
        EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    }
}

TEST(LevelResume, AMoveOntoAnotherColourStandsOnlyWithoutTheColourRule) {
    // The 1 on top of tube 0 came from tube 1, onto a 0.
    LevelInProgress stored = Playing();
    stored.board.tubeData = {{{1, 0, 0, 1}}, {{1, 1}}, {{0, 0}}, {}};
    stored.bonusShown = false;
    stored.bonusBalls.clear();
    stored.moves = {1, 0};
    EXPECT_EQ(LevelResume::Check(stored, ColourRule::Free), std::nullopt);
    const auto reason = LevelResume::Check(stored, ColourRule::Match);
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("move 1 (1 -> 0) is not a legal move"), std::string::npos) << *reason;
}
