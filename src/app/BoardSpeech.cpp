/*
 * Watches the board, the hint and the play screen, and turns what changed since the last look into
 * sentences. OnGUI takes a snapshot of the board first, compares it with the values remembered in
 * the members, and stores the snapshot last, so the order of its blocks matters. A new load is
 * read out whole instead of compared. Sentences queue in m_Said until Take empties it. Tube
 * indexes are kept in the state and turned into spoken numbers by Spoken only when a sentence is
 * made.
 */
#include "app/BoardSpeech.h"

#include <algorithm>
#include <cctype>

#include "app/GameScene.h"
#include "board/LevelSprite.h"
#include "board/TubeSprite.h"
#include "framework/Pool.h"
#include "game/flow/GameController.h"
#include "game/flow/GameHints.h"
#include "game/screens/GroupGamePlayUI.h"
#include "game/records/GameExtras.h"
#include "game/records/PlayerSecret.h"
#include "game/screens/HintSprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace app {

namespace {

// The ball looks of assets/scene/board.json in their order.
constexpr const char* COLOUR_NAMES[] = {"red",  "ice blue", "yellow", "blue",     "pink",    "green",
                                        "teal", "peach",    "khaki",  "sky blue", "magenta", "silver"};

std::string Capital(std::string text) {
    // std::toupper is undefined for negative values, which a plain char may hold, hence the cast.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string Moves(int n) { return std::to_string(n) + (n == 1 ? " move" : " moves"); }

// -1 stands for no tube or an empty one; real colour ids start at 0.
int TopColour(TubeSprite* tube) {
    const BallSprite* ball = tube ? tube->TopBall() : nullptr;
    return ball ? ball->ballIndex : -1;
}

// Hidden tubes are counted too, unlike in the spoken numbering.
int BallCount(LevelSprite& board) {
    int n = 0;
    for (TubeSprite* tube : board.ListTubeSprites()) n += tube->BallCount();
    return n;
}

}  // namespace

// Ids past the table are still speakable, counted from 1: id 12 becomes "colour 13".
std::string ColourName(int colourId) {
    if (colourId >= 0 && colourId < static_cast<int>(std::size(COLOUR_NAMES))) return COLOUR_NAMES[colourId];
    return "colour " + std::to_string(colourId + 1);
}

std::vector<std::string> BoardSpeech::Take() {
    std::vector<std::string> said;
    // The swap leaves the queue empty, so a sentence is handed out once.
    said.swap(m_Said);
    return said;
}

void BoardSpeech::Say(std::string sentence) {
    // A reader that is not listened to keeps only the latest few.
    constexpr std::size_t KEPT = 64;
    // The oldest goes first: with 64 waiting, the 65th sentence pushes out the first.
    if (m_Said.size() >= KEPT) m_Said.erase(m_Said.begin());
    m_Said.push_back(std::move(sentence));
}

// Hidden tubes take no number: with indexes 0, 1, 2 and 1 hidden, index 2 is spoken as 2.
int BoardSpeech::Spoken(int tubeIndex) {
    int number = 0;
    for (TubeSprite* tube : board->ListTubeSprites()) {
        if (!tube->gameObject()->ActiveInHierarchy()) continue;
        ++number;
        if (tube->tubeIndex == tubeIndex) return number;
    }
    return 0;
}

std::string BoardSpeech::Board(int level) {
    std::string text = "Level " + std::to_string(level) + ".";
    int number = 0;
    for (TubeSprite* tube : board->ListTubeSprites()) {
        if (!tube->gameObject()->ActiveInHierarchy()) continue;
        // Counts shown tubes the same way as Spoken; the two must agree, or later sentences would
        // name other tubes than this one.
        text += " Tube " + std::to_string(++number) + ": ";
        if (tube->listBall.empty()) text += "empty";
        for (std::size_t i = 0; i < tube->listBall.size(); ++i)
            text += (i ? ", " : "") + ColourName(tube->listBall[i]->ballIndex);
        text += ".";
    }
    return text + " Balls are listed from the top.";
}

void BoardSpeech::OnGUI() {
    if (!board || !ZEQ::Pool::Get<GameExtras>()->keyboard) return;
    LevelSprite& b = *board;
    const BallSprite* lifted = b.SelectingBall();
    const int liftedTube = lifted && lifted->currentTube ? lifted->currentTube->tubeIndex : -1;
    const bool bonus = b.BonusTubeShown();
    const int balls = BallCount(b);
    std::vector<int> shaking;
    for (TubeSprite* tube : b.ListTubeSprites())
        if (b.IsShaking(tube)) shaking.push_back(tube->tubeIndex);
    std::vector<std::pair<int, int>> history;
    for (const MoveBallData& m : b.MoveHistory()) history.emplace_back(m.tubeStart, m.tubeDestination);

    // A fresh deal must not be compared with the old one, or its changes would sound like moves.
    // m_Won is taken from the new board, so one that is already won is not announced, and the hint
    // state is cleared so a hint still showing is said again.
    if (b.LoadCount() != m_Loads) {
        m_Loads = b.LoadCount();
        m_Level = ZEQ::Pool::Get<PlayerSecret>()->LevelName();
        m_Won = b.CheckWinGame();
        if (b.NumberTube() > 0 && !m_Won) Say(Board(m_Level));
        m_HintStep = m_HintTube = -1;
        m_HintUndo = false;
    } else {
        // One entry more after an unchanged beginning is a move, one entry fewer is an undo: {0>2}
        // becoming {0>2, 2>1} is a move from 2 to 1. The ball has already arrived, so its colour
        // is read from the destination.
        if (history.size() == m_History.size() + 1 &&
            std::equal(m_History.begin(), m_History.end(), history.begin())) {
            const auto [from, to] = history.back();
            Say(Capital(ColourName(TopColour(b.Tube(to)))) + " from tube " + std::to_string(Spoken(from)) + " to tube " +
                std::to_string(Spoken(to)) + ".");
        } else if (history.size() + 1 == m_History.size() &&
                   std::equal(history.begin(), history.end(), m_History.begin())) {
            // The undone move is found only in the remembered history; its ball is back on top of
            // the tube it started from.
            const int from = m_History.back().first;
            Say("Undo: " + ColourName(TopColour(b.Tube(from))) + " back to tube " + std::to_string(Spoken(from)) + ".");
        }
        // Only tubes that were still at the last look count, so a shake lasting many frames is
        // said once.
        for (const int tube : shaking)
            if (std::find(m_Shaking.begin(), m_Shaking.end(), tube) == m_Shaking.end())
                Say("Tube " + std::to_string(Spoken(tube)) + " does not take " +
                    (m_LiftedColour >= 0 ? ColourName(m_LiftedColour) : std::string("that ball")) + ".");
        const bool moved = history.size() != m_History.size();
        // A lift that ended without a move, an undo or a further shaking tube was put back. The
        // remembered colour must still be on top of that tube, which rules out a ball that has
        // left it.
        if (m_Lifted >= 0 && liftedTube != m_Lifted && !moved && shaking.size() <= m_Shaking.size() &&
            b.Tube(m_Lifted) && TopColour(b.Tube(m_Lifted)) == m_LiftedColour)
            Say(Capital(ColourName(m_LiftedColour)) + " put back in tube " + std::to_string(Spoken(m_Lifted)) + ".");
        // After a move, a ball lifted from the same tube index as before is a new lift, so `moved`
        // alone is enough.
        if (liftedTube >= 0 && (liftedTube != m_Lifted || moved))
            Say(Capital(ColourName(lifted->ballIndex)) + " lifted from tube " + std::to_string(Spoken(liftedTube)) + ".");
        if (bonus && !m_Bonus && b.tubeBonus4Ball)
            Say("Extra tube: tube " + std::to_string(Spoken(b.tubeBonus4Ball->tubeIndex)) + ", empty.");
        if (balls < m_Balls && history.empty())
            Say("Every " + ColourName(b.CurrentLevel().ballToRemove) + " ball is gone.");
        const bool won = b.NumberTube() > 0 && b.CheckWinGame();
        if (won && !m_Won) Say("Level " + std::to_string(m_Level) + " won in " + Moves(b.MoveCount()) + ".");
        m_Won = won;
    }

    if (hint) {
        const int step = hint->ShownStep(), tube = hint->ShownTube();
        const bool undo = hint->UndoShown();
        if (step >= 0 && (step != m_HintStep || tube != m_HintTube))
            Say(std::string(step == 0 ? "Hint: take from tube " : "Hint: drop on tube ") + std::to_string(Spoken(tube)) + ".");
        // Said when the undo hint appears; a count that changes while it stays up is not repeated.
        if (undo && !m_HintUndo) {
            const std::string n = hint->textUndoCount ? hint->textUndoCount->text : "";
            Say("Hint: no way to win from here. Undo " + n + (n == "1" ? " move." : " moves."));
        }
        m_HintStep = step;
        m_HintTube = tube;
        m_HintUndo = undo;
    }

    if (playScreen) {
        const bool note = playScreen->MessageShown() && playScreen->textMessage;
        const std::string text = note ? playScreen->textMessage->text : "";
        // A new note replaces the one showing: it is said too.
        if (note && !text.empty() && (!m_Note || text != m_NoteText)) Say(text.back() == '.' ? text : text + ".");
        // Forgetting a hidden note lets the same text be said again when it next shows.
        m_Note = note;
        m_NoteText = text;
    }

    // Stored after all comparisons, on a new load as well, where it becomes the base for the next
    // look.
    m_History = std::move(history);
    m_Lifted = liftedTube;
    m_LiftedColour = lifted ? lifted->ballIndex : -1;
    m_Shaking = std::move(shaking);
    m_Balls = balls;
    m_Bonus = bonus;
}

// Missing hints or game leave null pointers, and OnGUI then skips those parts; without a board it
// says nothing.
BoardSpeech* BuildBoardSpeech(const SceneHandles& scene) {
    auto* speech = Engine::World::Instance().CreateObject("BoardSpeech")->AddComponent<BoardSpeech>();
    speech->board = scene.board;
    speech->hint = scene.hints ? scene.hints->hintSprite : nullptr;
    speech->playScreen = scene.game ? scene.game->groupGamePlayUi : nullptr;
    return speech;
}

}  // namespace app
