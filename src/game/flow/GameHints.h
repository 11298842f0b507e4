#pragma once
// Our own helps around the level, each behind its GameExtras switch: the hint button (one free
// hint a level, more for a rewarded ad) whose answer the tutorial's pointer shows; the hint that
// knows a lost position and points at undo; the "No moves left" banner; the fewest-moves line
// and star of the win screen. The solver runs on a worker (BoardSearch), its answers are taken
// in Update; a search whose board changed meanwhile is cancelled. GameController tells it when
// a level starts and when it is won; everything else it reads from the board each frame.

#include <optional>
#include <vector>

#include "board/rules/BoardRules.h"
#include "board/solver/BoardHint.h"
#include "framework/BaseBehaviour.h"
#include "game/flow/BoardSearch.h"
#include "game/screens/HintSprite.h"

class GameController;
class LevelSprite;
struct GameExtras;

class GameHints : public BaseBehaviour {
public:
    GameController* gameController = nullptr;
    HintSprite* hintSprite = nullptr;

    // Both searches take BoardSolver::PLAY_LIMITS, in either colour rule: a board they cannot
    // decide within them gets no hint ("No hint right now") or no fewest-moves line.

    void OnLevelStart();        // a level was loaded: a new free hint, nothing shown, searches dropped
    void OnLevelWon(int moves);  // the win screen is up: its fewest-moves line
    void OnClickHint();          // the hint button

    // What a hint would say for the board as it stands (on the calling thread, nothing shown).
    HintAnswer FindNow();
    bool HintPending() const { return m_HintSearch.Pending(); }
    void WaitForSearches();  // blocks until the running searches are done (their answers land next frame)
    // The hint on screen: its answer, or none.
    const std::optional<HintAnswer>& ShownHint() const { return m_Shown; }
    int HintsLeft() const { return m_Credits; }  // the free one, or paid ones not used yet
    std::optional<int> Fewest() const { return m_Fewest; }  // of the level's start, once known
    // The level start's fewest-moves search once it has ended (its status, reason and peak).
    const std::optional<SolveResult>& FewestSearch() const { return m_FewestResult; }

    void Awake() override;   // wires the hint button and the banner's buttons
    void Update() override;  // takes answers, follows the board, shows and hides

private:
    LevelSprite* Board() const;
    GameExtras& Extras() const;
    void Request();
    void Present(const HintAnswer& answer);
    void Follow(const BoardState& state);
    void HideHint();
    void RefreshButtons();
    void RefreshNoMoves(const BoardState& state);
    void StartFewest();
    void RefreshWinLine();

    BoardSearch<HintAnswer> m_HintSearch;
    BoardState m_HintState;  // the board the running hint search was asked for
    std::optional<HintAnswer> m_Shown;
    BoardState m_ShownState;  // the board the shown hint was for
    int m_ShownMoveCount = 0;
    int m_UndosLeft = 0;
    int m_Credits = 1;  // spent by an answer that tells something; an unknown one keeps it

    std::optional<BoardState> m_LastState;  // the board as the no-moves check last saw it

    BoardSearch<SolveResult> m_FewestSearch;
    bool m_NeedStart = false;  // the start of the level is still to be taken from the board
    bool m_Fair = true;        // no booster changed the board since its start
    bool m_StartBonus = false;
    int m_StartBalls = 0;
    std::optional<int> m_Fewest;
    bool m_FewestDecided = false;  // the search ended, with or without a length
    std::optional<SolveResult> m_FewestResult;
    std::optional<int> m_WonMoves;  // while the win screen shows
};
