/*
 * Finds hints for the board on show, points at the suggested move or undo, and works out the
 * fewest moves for the win screen. Both searches get copies of the board and are polled by Update,
 * which shows an answer when it arrives. A hint request goes from the button, through the credit
 * check or a rewarded ad, to the search, and then to the pointer, which follows the board from
 * frame to frame. OnLevelStart resets the credits, the searches and the fewest-moves baseline that
 * the rest relies on. OnLevelWon drops the hint but lets the fewest-moves search run on.
 */
#include "game/flow/GameHints.h"

#include <string>
#include <utility>

#include "board/LevelSprite.h"
#include "framework/Pool.h"
#include "game/flow/GameController.h"
#include "game/flow/GameSounds.h"
#include "game/records/Game.h"
#include "game/records/GameExtras.h"
#include "game/records/PlayerSecret.h"
#include "platform/audio/Sounds.h"
#include "platform/scene/Log.h"
#include "services/analytics/AnalyticParams.h"
#include "services/hub/ServicesController.h"

namespace {

const char* const NO_HINT = "No hint right now";
const char* const CANNOT_WIN = "This deal cannot be won. Replay for a new one";

std::string UndoText(int undos) {
    return "No way to win from here. Undo " + std::to_string(undos) + (undos == 1 ? " move" : " moves");
}

// Counts the balls in all tubes together. A move only shifts balls between tubes, so a total that
// differs from the level's start means a booster took some away.
int BallCount(const BoardState& state) {
    int count = 0;
    for (const TubeState& tube : state.tubes) count += static_cast<int>(tube.balls.size());
    return count;
}

bool HasBalls(const BoardState& state) { return BallCount(state) > 0; }

}  // namespace

LevelSprite* GameHints::Board() const {
    return gameController && gameController->gamePlaySprite ? gameController->gamePlaySprite->currentLevelSprite
                                                            : nullptr;
}

GameExtras& GameHints::Extras() const { return *ZEQ::Pool::Get<GameExtras>(); }

// Wires the buttons only when the controller and its play screen are set; otherwise it logs an
// error and wires nothing.
void GameHints::Awake() {
    if (!gameController || !gameController->groupGamePlayUi) {
        Engine::Log::Error("GameHints: gameController and its play screen must be set in the scene");
        return;
    }
    GroupGamePlayUI* ui = gameController->groupGamePlayUi;
    Engine::Ref<GameHints> self(this);
    auto bind = [self](UI::Button* button, auto action) {
        if (!button) return;
        // Old listeners go first, so waking twice cannot make one press act twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, action] {
            Audio::Sounds::Instance().Play(GameSounds::BUTTON);
            // The listener may outlive this object, so the reference is checked at each press and
            // the action is skipped once the object is gone.
            if (GameHints* hints = self.Get()) action(*hints);
        });
    };
    bind(ui->buttonHint, [](GameHints& hints) { hints.OnClickHint(); });
    bind(ui->buttonNoMovesUndo, [](GameHints& hints) {
        if (hints.gameController) hints.gameController->OnClickUndo();
    });
    bind(ui->buttonNoMovesReplay, [](GameHints& hints) {
        if (hints.gameController) hints.gameController->OnClickReplay();
    });
    RefreshButtons();
}

// ---- level start and win -----------------------------------------------------------------------

void GameHints::OnLevelStart() {
    // Both searches were started for the previous board, so they are dropped before the state they
    // report into is reset.
    m_HintSearch.Cancel();
    m_FewestSearch.Cancel();
    HideHint();
    // Each level start gives one free hint; unused credits do not carry over.
    m_Credits = 1;
    m_LastState.reset();
    // The fewest-moves search is not started here: the flag leaves it to the next Update that
    // finds a board.
    m_NeedStart = true;
    m_Fair = true;
    m_StartBalls = 0;
    m_StartBonus = false;
    m_Fewest.reset();
    m_FewestDecided = false;
    m_FewestResult.reset();
    m_WonMoves.reset();
    if (gameController && gameController->groupGamePlayUi && gameController->groupGamePlayUi->noMoves)
        gameController->groupGamePlayUi->noMoves->SetActive(false);
    RefreshWinLine();
    RefreshButtons();
}

// Only the hint search is cancelled. The fewest-moves search may still be running, in which case
// the win line is refreshed again when Update takes its result.
void GameHints::OnLevelWon(int moves) {
    m_HintSearch.Cancel();
    HideHint();
    if (gameController && gameController->groupGamePlayUi && gameController->groupGamePlayUi->noMoves)
        gameController->groupGamePlayUi->noMoves->SetActive(false);
    m_WonMoves = moves;
    RefreshWinLine();
}

// ---- the hint ------------------------------------------------------------------------------------

void GameHints::OnClickHint() {
    if (!gameController || !Board() || !Extras().hint) return;
    if (gameController->IsWinScreenUp()) {
        Engine::Log::Warning("GameHints: the hint is ignored while the win screen is up");
        return;
    }
    if (m_HintSearch.Pending()) return;  // the answer is on its way
    if (m_Shown) {                        // already showing: show it again, free
        Present(*m_Shown);
        return;
    }
    // The credit is checked here but spent only in Present, so a search that ends without a usable
    // answer costs nothing.
    if (m_Credits > 0) {
        Request();
        return;
    }
    Engine::Ref<GameHints> self(this);
    gameController->ShowRewarded("hint", [self] {
        GameHints* hints = self.Get();
        // The ad can end after the level was won or this object was destroyed; the reward is then
        // dropped without a credit or an event.
        if (!hints || !hints->gameController || hints->gameController->IsWinScreenUp()) return;
        if (auto* hub = hints->gameController->GetServicesController())
            hub->PushEvent("show_reward_ad_hint", 1.0f);
        // The reward goes through the same credit as the free hint: 0 becomes 1 here, and Present
        // takes it back to 0 when the answer counts.
        ++hints->m_Credits;
        hints->RefreshButtons();
        hints->Request();
    });
}

void GameHints::Request() {
    LevelSprite* board = Board();
    if (!board) return;
    // Kept so that Update can tell whether the board still matches the one being searched.
    m_HintState = board->State();
    HintOptions options;
    options.hopeless = Extras().hopelessHint;
    // State, history and rule are captured by value, so play can go on while the search reads its
    // own copies. The lambda is mutable because it writes the cancel flag's address into its
    // captured options.
    m_HintSearch.Start([state = m_HintState, history = board->MoveHistory(), rule = LevelSprite::CurrentColourRule(),
                        options](const std::atomic<bool>& cancel) mutable {
        options.limits.cancel = &cancel;
        return BoardHint::FindHint(state, history, rule, options);
    });
}

// Runs the same search at once on the calling thread, with no cancel flag. It neither shows the
// answer nor touches the credits.
HintAnswer GameHints::FindNow() {
    LevelSprite* board = Board();
    if (!board) return {};
    HintOptions options;
    options.hopeless = Extras().hopelessHint;
    return BoardHint::FindHint(board->State(), board->MoveHistory(), LevelSprite::CurrentColourRule(), options);
}

void GameHints::WaitForSearches() {
    m_HintSearch.Wait();
    m_FewestSearch.Wait();
}

void GameHints::Present(const HintAnswer& answer) {
    LevelSprite* board = Board();
    if (!board || !gameController) return;
    // These kinds tell the player what to do, so they cost a credit and are reported. Won and
    // Unknown are free.
    const bool counts = answer.kind == HintAnswer::Kind::Move || answer.kind == HintAnswer::Kind::Undo ||
                        answer.kind == HintAnswer::Kind::Replay;
    const bool again = m_Shown.has_value();
    HideHint();
    switch (answer.kind) {
        case HintAnswer::Kind::Move:
            m_Shown = answer;
            if (hintSprite) hintSprite->PointAt(0, answer.move.tubeStart);
            break;
        case HintAnswer::Kind::Undo:
            m_Shown = answer;
            m_UndosLeft = answer.undos;
            if (hintSprite) hintSprite->PointAtUndo(answer.undos);
            gameController->ShowMessage(UndoText(answer.undos));
            break;
        case HintAnswer::Kind::Replay:
            gameController->ShowMessage(CANNOT_WIN);
            break;
        case HintAnswer::Kind::Won:
            break;
        case HintAnswer::Kind::Unknown:
            gameController->ShowMessage(NO_HINT);
            break;
    }
    // Follow compares later boards with this state and move count to see whether the player has
    // acted on the hint.
    m_ShownState = board->State();
    m_ShownMoveCount = board->MoveCount();
    if (!counts || again) return;
    m_Credits = m_Credits > 0 ? m_Credits - 1 : 0;
    RefreshButtons();
    if (auto* hub = gameController->GetServicesController()) {
        const int level = gameController->GetPlayerSecret() ? gameController->GetPlayerSecret()->LevelName() : 0;
        hub->PushEvent("hint", 1.0f,
                       std::make_shared<ZEQ::AnalyticParams>(std::initializer_list<ZEQ::AnalyticParams::Entry>{
                           {"level", level}, {"kind", KindName(answer.kind)}}));
    }
}

void GameHints::HideHint() {
    m_Shown.reset();
    m_UndosLeft = 0;
    if (hintSprite) hintSprite->Hide();
}

// The shown hint follows the board: the pointer moves on to the target once the ball is
// lifted, back when it is put back, and goes once the board changes; the undo hand counts the
// undos down and goes with the last one.
void GameHints::Follow(const BoardState& state) {
    LevelSprite* board = Board();
    if (!m_Shown || !board || !hintSprite) return;
    if (m_Shown->kind == HintAnswer::Kind::Undo) {
        if (state == m_ShownState) return;
        // One move fewer than at the last check means one undo was taken. With 3 undos left at
        // move 12, an undo gives move 11 and 2 left, and that board becomes the new baseline. Any
        // other change, or the last undo, falls through and hides the hint.
        if (board->MoveCount() == m_ShownMoveCount - 1 && m_UndosLeft > 1) {
            --m_UndosLeft;
            m_ShownState = state;
            m_ShownMoveCount = board->MoveCount();
            hintSprite->PointAtUndo(m_UndosLeft);
            if (gameController) gameController->ShowMessage(UndoText(m_UndosLeft));
            return;
        }
        HideHint();
        return;
    }
    // Lifting a ball must leave the state equal for the pointer to move on to the target; a state
    // that differs counts as a changed board and ends the hint.
    if (!(state == m_ShownState)) {
        HideHint();
        return;
    }
    const MoveBallData& move = m_Shown->move;
    TubeSprite* from = board->Tube(move.tubeStart);
    BallSprite* lifted = board->SelectingBall();
    // Only a ball lifted from the suggested tube advances the hint. For a move from tube 2 to tube
    // 5, lifting from tube 4 keeps the pointer on tube 2, and lifting from tube 2 sends it to tube
    // 5.
    const bool liftedFromStart = lifted && from && lifted->currentTube == from;
    const int step = liftedFromStart ? 1 : 0;
    const int tube = liftedFromStart ? move.tubeDestination : move.tubeStart;
    // This runs every frame, so the pointer is told to move only when its step or tube differs.
    if (hintSprite->ShownStep() != step || hintSprite->ShownTube() != tube) hintSprite->PointAt(step, tube);
}

// Called every frame from Update, so each object is switched only when its visibility has to
// change. The hint button stays hidden in the tutorial, and the ad mark shows once the credits are
// used up.
void GameHints::RefreshButtons() {
    if (!gameController || !gameController->groupGamePlayUi) return;
    GroupGamePlayUI* ui = gameController->groupGamePlayUi;
    const bool tutorial = ZEQ::Pool::Get<ZEQ::Game>()->isTutorial;
    if (ui->buttonHint) {
        const bool shown = Extras().hint && !tutorial;
        if (ui->buttonHint->gameObject()->ActiveSelf() != shown) ui->buttonHint->gameObject()->SetActive(shown);
    }
    if (ui->hintAdMark) {
        const bool paid = m_Credits <= 0;
        if (ui->hintAdMark->ActiveSelf() != paid) ui->hintAdMark->SetActive(paid);
    }
}

void GameHints::RefreshNoMoves(const BoardState& state) {
    if (!gameController || !gameController->groupGamePlayUi || !gameController->groupGamePlayUi->noMoves) return;
    Engine::GameObject* banner = gameController->groupGamePlayUi->noMoves;
    // An empty board and a won board can also be without legal moves, so both are ruled out before
    // the board counts as stuck.
    const bool stuck = Extras().hopelessHint && !gameController->IsWinScreenUp() && HasBalls(state) &&
                       !BoardRules::IsWon(state) && BoardRules::LegalMoves(state, LevelSprite::CurrentColourRule()).empty();
    if (banner->ActiveSelf() != stuck) banner->SetActive(stuck);
    // Takes down a hint that was up when the board got stuck. An undo hint requested afterwards
    // stays, because Update calls this only when the state changes.
    if (stuck) HideHint();
}

// ---- fewest moves --------------------------------------------------------------------------------

void GameHints::StartFewest() {
    LevelSprite* board = Board();
    // Cleared before the early returns, so the start is worked out at most once per level, even
    // when no search follows.
    m_NeedStart = false;
    if (!board || !Extras().fewestMoves) return;
    // The level's start: the board with the moves made so far taken back.
    BoardState start = board->State();
    const auto& history = board->MoveHistory();
    // Moves are taken back newest first, as each one can only be undone from the board it led to.
    // If one cannot be undone, the start is unknown and no search runs.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        std::optional<BoardState> before = BoardRules::Undo(start, *it);
        if (!before) {
            m_FewestDecided = true;
            return;
        }
        start = std::move(*before);
    }
    if (!HasBalls(start)) return;
    // The baseline for the fairness check in Update. On the early returns m_StartBalls stays 0,
    // which keeps that check off.
    m_StartBonus = board->BonusTubeShown();
    m_StartBalls = BallCount(start);
    SolveLimits limits = BoardSolver::PLAY_LIMITS;
    m_FewestSearch.Start([start, rule = LevelSprite::CurrentColourRule(), limits](const std::atomic<bool>& cancel) mutable {
        limits.cancel = &cancel;
        return BoardSolver::SolveFewest(start, rule, limits);
    });
}

// Builds the win line from whatever is known so far, so it can be called again whenever something
// changes. A win in 14 moves with a fewest of 12 gives both numbers and no star; 14 against 14
// gives the star. Before a win the line is hidden.
void GameHints::RefreshWinLine() {
    if (!gameController || !gameController->groupGameOver) return;
    GroupGameOver* screen = gameController->groupGameOver;
    const bool shown = Extras().fewestMoves && m_WonMoves.has_value();
    std::string text;
    bool star = false;
    if (shown) {
        text = "Moves: " + std::to_string(*m_WonMoves);
        // Once a booster has changed the board, only the player's own count is shown, as the
        // fewest was found for a different board.
        if (m_Fair && m_Fewest) {
            text += "    Fewest: " + std::to_string(*m_Fewest);
            star = *m_Fewest == *m_WonMoves;
        } else if (m_Fair && m_FewestSearch.Pending()) {
            text += "    Fewest: ...";
        }
    }
    if (screen->textFewestMoves) {
        screen->textFewestMoves->text = text;
        screen->textFewestMoves->gameObject()->SetActive(shown);
    }
    if (screen->imageStar) screen->imageStar->SetActive(star);
}

// ---- every frame ---------------------------------------------------------------------------------

void GameHints::Update() {
    LevelSprite* board = Board();
    if (!board || !gameController) return;
    RefreshButtons();
    const BoardState state = board->State();

    // Also after a win that came before this level's first frame: the start is the won board
    // with its moves taken back.
    if (m_NeedStart) StartFewest();
    // Compares the board with the baseline, so it waits until StartFewest has set one. With 40
    // balls at the start, removing a colour of 4 leaves 36 and ends the comparison. Only the next
    // level start sets m_Fair again.
    if (m_Fair && (board->BonusTubeShown() != m_StartBonus || BallCount(state) != m_StartBalls) && !m_NeedStart &&
        m_StartBalls > 0) {
        m_Fair = false;  // a booster changed the board: the start's fewest no longer applies
        RefreshWinLine();
    }
    if (m_FewestSearch.Pending()) {
        if (std::optional<SolveResult> result = m_FewestSearch.Take()) {
            m_FewestDecided = true;
            // A search that ended without a solution leaves m_Fewest empty, so the win line gets
            // no number and no star.
            if (result->status == SolveStatus::Solved) m_Fewest = static_cast<int>(result->moves.size());
            m_FewestResult = std::move(*result);
            RefreshWinLine();
        }
    }

    if (m_HintSearch.Pending()) {
        // A cancelled search never reaches Present, so the player keeps the credit.
        if (!(state == m_HintState) || gameController->IsWinScreenUp()) {
            m_HintSearch.Cancel();  // the board moved on: the answer would be for another board
        } else if (std::optional<HintAnswer> answer = m_HintSearch.Take()) {
            Present(*answer);
        }
    }
    Follow(state);
    // The legal moves are worked out only when the board differs from the last one checked, not
    // every frame. OnLevelStart clears m_LastState, so a new level is checked even if its board
    // equals the previous one.
    if (!m_LastState || !(*m_LastState == state)) {
        RefreshNoMoves(state);
        m_LastState = state;
    }
}
