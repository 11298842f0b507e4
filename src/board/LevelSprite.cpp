/*
 * Runs the board: it lays a level out in rows of tubes, turns taps into lifted, moved or refused
 * balls, and keeps the move history for undo. The tubes' ball lists, top ball first, are the
 * board's real state; a BoardState is built from them whenever the rules are asked, and the
 * sprites are then changed to match the answer. A tap goes through OnClickTube to SelectBall or
 * MoveBallToDifferentTube, and an undo ends in the same move code. SetLevelData has to come before
 * RestorePlay, AddOneTube and RemoveOneTypeBall, which read the level it stored.
 */
#include "board/LevelSprite.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <limits>

#include "framework/Pool.h"
#include "game/records/Game.h"
#include "platform/scene/Log.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

namespace {
std::string Str(int v) { return std::to_string(v); }

// Calls a copy of the callback: a handler may replace the board's callbacks while it runs (a
// win handler that loads the next level does), which would destroy the one being called.
template <class... Args>
void Notify(const std::function<void(Args...)>& callback, Args... args) {
    if (!callback) return;
    const auto call = callback;
    call(args...);
}
}  // namespace

// ---- tubes -----------------------------------------------------------------------------------

const std::vector<TubeSprite*>& LevelSprite::ListTubeSprites() {
    return SingleCreateIfNotExist<std::vector<TubeSprite*>>(
        [this] { return gameObject()->GetComponentsInChildren<TubeSprite>(true); });
}

// The index is a place in ListTubeSprites, the numbering Awake writes to tubeIndex, so the tube
// numbers in a recorded move lead back to their tubes. Outside the range the answer is null.
TubeSprite* LevelSprite::Tube(int index) {
    const auto& tubes = ListTubeSprites();
    if (index < 0 || static_cast<std::size_t>(index) >= tubes.size()) return nullptr;
    return tubes[static_cast<std::size_t>(index)];
}

// Told apart by pointer, so on a board without a bonus tube each tube counts as regular.
int LevelSprite::RegularTubeCount() {
    const auto& tubes = ListTubeSprites();
    return static_cast<int>(std::count_if(tubes.begin(), tubes.end(),
                                          [this](TubeSprite* t) { return t != tubeBonus4Ball; }));
}

void LevelSprite::Awake() {
    const auto& tubes = ListTubeSprites();
    // The tap routes hold a Ref instead of `this`, so a tap that arrives once the board is gone
    // finds null and does nothing.
    Engine::Ref<LevelSprite> self(this);
    for (std::size_t i = 0; i < tubes.size(); ++i) {
        tubes[i]->tubeIndex = static_cast<int>(i);
        tubes[i]->SetTapRoute([self](int index) {
            if (LevelSprite* board = self.Get()) board->OnClickTube(index);
        });
    }
    // Brings the dimming materials in line with m_ColorBlur before the first fade runs.
    ApplyBlurColor();
}

// ---- rules -----------------------------------------------------------------------------------

BoardState LevelSprite::State() {
    // A snapshot built anew on each call: later moves do not show in it. Tubes are added in
    // tubeIndex order whether shown or not, so the indices of a MoveBallData fit it.
    BoardState state;
    for (TubeSprite* tube : ListTubeSprites()) state.tubes.push_back(tube->State());
    return state;
}

ColourRule LevelSprite::CurrentColourRule() {
    // Fetched at every check: a switch changed during play counts at once.
    return ZEQ::Pool::Get<ZEQ::Game>()->isGameHaveNoRule ? ColourRule::Free : ColourRule::Match;
}

// Looks only at the ball's colour and the destination. Whether the ball is on top of its tube, or
// already in the destination, is left to MoveBallToDifferentTube.
bool LevelSprite::CheckMovable(BallSprite* ballSprite, TubeSprite* destinationTube) {
    if (!ballSprite || !destinationTube) {
        // Said out loud: a silent false would read as an ordinary illegal move.
        Engine::Log::Error("LevelSprite: a legality check needs a ball and a destination tube");
        return false;
    }
    return BoardRules::CanDrop(ballSprite->ballIndex, destinationTube->State(), CurrentColourRule());
}

// Does not ask the colour rule: OnClickTube calls CheckMovable before it, and an undo goes back
// regardless of colour. Play and undo share this path, so the lists, the motion and the notices
// stay in step.
void LevelSprite::MoveBallToDifferentTube(BallSprite* ballSprite, TubeSprite* destinationTube, bool isUndo) {
    if (!ballSprite || !destinationTube || !ballSprite->currentTube) {
        Engine::Log::Error("LevelSprite: a move needs a ball in a tube and a destination tube");
        return;
    }
    TubeSprite* start = ballSprite->currentTube;
    // The erase below takes the first list entry whichever ball was passed in, so a ball from
    // further down would remove the wrong one.
    if (start->TopBall() != ballSprite) {
        Engine::Log::Error("LevelSprite: only the top ball of a tube moves (tube " + Str(start->tubeIndex) + ")");
        return;
    }
    const MoveBallData move{start->tubeIndex, destinationTube->tubeIndex};
    // Asked before anything changes, so a refused move leaves the lists, the selection and the
    // history as they were.
    const std::optional<BoardState> after = BoardRules::Apply(State(), move);
    if (!after) {
        Engine::Log::Error("LevelSprite: a ball cannot move onto its own tube (tube " + Str(start->tubeIndex) + ")");
        return;
    }

    // Without this the next tap would treat the moved ball as still lifted. It also comes before
    // the notices, so their handlers find nothing selected.
    m_SelectingBall = nullptr;
    // An undo adds no entry: TryUndo pops the last one afterwards, and would then drop the undo's
    // own entry and keep the move just taken back.
    if (!isUndo) m_ListMoveBallData.push_back(move);

    // The sprites follow the state the rules gave.
    start->listBall.erase(start->listBall.begin());
    destinationTube->listBall.insert(destinationTube->listBall.begin(), ballSprite);
    ballSprite->currentTube = destinationTube;

    // Read once the ball is in the destination's list, so TopBallPosition is the slot it now
    // fills. The ball passes over the lift point and lands there; currentPosition is renewed at
    // its next lift.
    ballSprite->MoveToPosition({destinationTube->LiftPosition(), destinationTube->TopBallPosition()}, true);
    ResetBlurTube();

    // Uses the state Apply returned for the move. The notices for a complete tube and a win are
    // not held back during an undo; only onMoved is.
    if (BoardRules::IsComplete(after->tubes[static_cast<std::size_t>(move.tubeDestination)]))
        Notify(onTubeComplete, destinationTube);
    // Asked again: the completion handler may have changed the board.
    if (CheckWinGame()) Notify(onGameOver);
    // Comes last, so a win handler that loads another level has already done so when onMoved runs.
    if (!isUndo) Notify(onMoved);
}

bool LevelSprite::CheckCompleteTube(TubeSprite* tubeSprite) {
    return tubeSprite && BoardRules::IsComplete(tubeSprite->State());
}

bool LevelSprite::CheckWinGame() { return BoardRules::IsWon(State()); }

bool LevelSprite::TryUndo() {
    if (m_ListMoveBallData.empty()) return false;
    const MoveBallData last = m_ListMoveBallData.back();
    if (!BoardRules::Undo(State(), last)) {
        // A colour removal can leave the recorded destination empty: there is nothing to take back.
        Engine::Log::Warning("LevelSprite: the last move (" + Str(last.tubeStart) + " -> " +
                             Str(last.tubeDestination) + ") cannot be undone: its destination holds no ball");
        return false;
    }
    // The move below only forgets m_SelectingBall, so a ball lifted from a third tube would be
    // left hovering if it were not put down first.
    UnselectBall();
    UndoMove(last);
    m_ListMoveBallData.pop_back();
    return true;
}

// Moves the top ball of the recorded destination back to the recorded start: a move 2 -> 5 is
// undone by taking the top of tube 5 to tube 2. The history is not touched here; TryUndo drops the
// entry.
bool LevelSprite::UndoMove(const MoveBallData& moveBallData) {
    if (!BoardRules::Undo(State(), moveBallData)) {
        Engine::Log::Warning("LevelSprite: nothing to undo from tube " + Str(moveBallData.tubeDestination));
        return false;
    }
    // No legality test: the ball goes back where it came from.
    MoveBallToDifferentTube(Tube(moveBallData.tubeDestination)->TopBall(), Tube(moveBallData.tubeStart), true);
    return true;
}

// ---- loading ---------------------------------------------------------------------------------

std::optional<std::string> LevelSprite::CheckLevelData(const LevelData& data) {
    // Capacities stand in tube order and leave the bonus tube out, since a level's own balls are
    // not meant to count on it.
    std::vector<int> capacities;
    for (TubeSprite* tube : ListTubeSprites())
        if (tube != tubeBonus4Ball) capacities.push_back(tube->MaxBallInTube());
    const int looks = prefabBall ? static_cast<int>(prefabBall->listBallSprite.size()) : 0;
    return BoardRules::CheckLevel(data, capacities, looks);
}

bool LevelSprite::SetLevelData(const LevelData& data) {
    // Checked before the first change, so a refused record leaves the level in play untouched.
    if (auto reason = CheckLevelData(data)) {
        Engine::Log::Error("LevelSprite: level refused: " + *reason);
        return false;
    }
    m_LevelData = data;
    m_SelectingBall = nullptr;
    ++m_LoadCount;

    // The tubes take their places before any ball is made, because CreateBall reads the slot
    // positions from them. A level starts without the bonus tube.
    SetupNumberTube(m_LevelData.numberTube, 0);
    // Has to run before the loop below, as it destroys each ball it finds under the board.
    ResetLevel();
    EnableAllTube(true);
    m_ListMoveBallData.clear();

    for (std::size_t i = 0; i < m_LevelData.tubeData.size(); ++i) {
        TubeSprite* tube = Tube(static_cast<int>(i));
        const auto& balls = m_LevelData.tubeData[i].balls;
        const int count = static_cast<int>(balls.size());
        for (int j = 0; j < count; ++j) {
            // The record lists the top ball first and slot 0 is the bottom: {3, 1, 2} puts colour
            // 3 in slot 2, colour 1 in slot 1 and colour 2 in slot 0.
            BallSprite* ball = CreateBall(balls[static_cast<std::size_t>(j)], *tube, count - 1 - j);
            if (ball) tube->listBall.push_back(ball);
        }
    }
    return true;
}

// Adds what a level record does not hold: the bonus tube, its balls (top first) and the moves made
// so far. Call it after SetLevelData, which would otherwise clear the history again.
bool LevelSprite::RestorePlay(bool bonusShown, const std::vector<int>& bonusBalls, std::vector<MoveBallData> history) {
    // Tested before anything changes: five balls for a bonus tube that takes four are refused and
    // the board stays as it was.
    if ((bonusShown || !bonusBalls.empty()) &&
        (!tubeBonus4Ball || static_cast<int>(bonusBalls.size()) > tubeBonus4Ball->MaxBallInTube())) {
        Engine::Log::Error("LevelSprite: the extra tube cannot take " + Str(static_cast<int>(bonusBalls.size())) + " balls");
        return false;
    }
    if (bonusShown) {
        SetupNumberTube(m_LevelData.numberTube, 1);
        EnableAllTube(true);
    }
    const int count = static_cast<int>(bonusBalls.size());
    for (int j = 0; j < count; ++j)
        if (BallSprite* ball = CreateBall(bonusBalls[static_cast<std::size_t>(j)], *tubeBonus4Ball, count - 1 - j))
            tubeBonus4Ball->listBall.push_back(ball);
    // Taken over without a check; TryUndo tests an entry against the board when its turn comes.
    m_ListMoveBallData = std::move(history);
    return true;
}

// Makes and places the ball but does not add it to tube.listBall; the caller does, and must skip
// the null returned when there is no template.
BallSprite* LevelSprite::CreateBall(int colorId, TubeSprite& tube, int slot) {
    if (!prefabBall) {
        Engine::Log::Error("LevelSprite: no ball template");
        return nullptr;
    }
    Engine::GameObject* parent = ballGroup ? ballGroup : gameObject();
    Engine::GameObject* copy = Engine::World::Instance().Instantiate(*prefabBall->gameObject(), parent);
    auto* ball = copy->GetComponent<BallSprite>();
    copy->SetActive(true);
    copy->transform().SetPosition(tube.SlotPosition(slot));
    ball->currentTube = &tube;
    ball->currentPosition = copy->transform().Position();
    ball->SetBallIndex(colorId);
    return ball;
}

void LevelSprite::ResetBallIndex() {
    for (TubeSprite* tube : ListTubeSprites())
        for (BallSprite* ball : tube->listBall) ball->ResetBallIndex();
    ResetBlurTube();
}

// ---- layout ----------------------------------------------------------------------------------

int LevelSprite::StandardRowCount(int total) { return total > 10 ? 3 : total > 5 ? 2 : 1; }

std::vector<int> LevelSprite::RowSizes(int total, int rowCount) {
    std::vector<int> rows;
    if (total <= 0) return rows;
    // Keeps a row from being empty: 2 tubes asked for in 3 rows give 2 rows of one. The return
    // above guarantees the upper bound is at least 1.
    rowCount = std::clamp(rowCount, 1, total);
    int left = total;
    for (int r = rowCount; r > 0; --r) {
        // Divides what is left by the rows left, rounded up, so the fuller rows come first: 14
        // tubes in 3 rows give (14 + 2) / 3 = 5, then (9 + 1) / 2 = 5, then 4.
        const int n = (left + r - 1) / r;
        rows.push_back(n);
        left -= n;
    }
    return rows;
}

std::vector<glm::vec3> LevelSprite::TubePlaces(int total, const RowPlan& plan) const {
    std::vector<glm::vec3> places;
    const std::vector<int> rows = RowSizes(total, plan.rowCount);
    const float width = 2.0f * std::max(0.0f, plan.halfWidth);
    // With tubePosYDistance 8, three rows lie at depths 4, -4 and -12.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const int n = rows[row];
        // Tubes sit at their usual distance unless the row would be too wide. With half width 4
        // and maxTubePosXDistance 2.2, five tubes get 8 / 4 = 2 and span -4 to 4; four could have
        // 2.67, so they keep 2.2 and span -3.3 to 3.3. A lone tube has no gap to limit and lands
        // at 0.
        const float spread = n > 1 ? width / static_cast<float>(n - 1) : std::numeric_limits<float>::infinity();
        const float s = std::min(maxTubePosXDistance, spread);
        // A single row sits at depth 0; rows of a taller board are spaced around the top one.
        const float z = rows.size() == 1 ? 0.0f : tubePosYDistance * (0.5f - static_cast<float>(row));
        for (int col = 0; col < n; ++col)
            places.emplace_back(s * static_cast<float>(col) - s * static_cast<float>(n - 1) / 2.0f, 0.0f, z);
    }
    return places;
}

// Hides the tubes, then shows and places the wanted ones. Balls are not children of the tubes and
// stay where they are; AddOneTube and Relayout set them into their slots afterwards.
void LevelSprite::SetupNumberTube(int numberTube, int bonusTube) {
    // Puts tilted tubes upright first, so none is hidden or moved in the middle of a swing.
    StopShakes();
    const auto& tubes = ListTubeSprites();
    for (TubeSprite* tube : tubes) tube->gameObject()->SetActive(false);
    const int total = numberTube + bonusTube;
    // Kept for Relayout, bonus tube included; 0 tells it there is nothing to lay out.
    m_ShownTotal = std::max(0, total);
    if (total <= 0) return;

    // The standard plan stands unless rowPlan is set and returns one of its own.
    m_Plan = StandardPlan(total);
    if (rowPlan)
        if (std::optional<RowPlan> other = rowPlan(total)) m_Plan = *other;
    // RowSizes adds up to total whatever row count the plan asks for, so there is a place for each
    // index below.
    const std::vector<glm::vec3> places = TubePlaces(total, m_Plan);

    std::vector<TubeSprite*> regular;
    for (TubeSprite* t : tubes)
        if (t != tubeBonus4Ball) regular.push_back(t);

    // The bonus tube takes the place after the regular ones: with 6 + 1 tubes it gets place 6.
    for (int i = 0; i < total; ++i) {
        TubeSprite* tube = i < numberTube ? (static_cast<std::size_t>(i) < regular.size() ? regular[static_cast<std::size_t>(i)] : nullptr)
                                          : tubeBonus4Ball;
        // A missing tube leaves its place empty; the others do not close up.
        if (!tube) {
            Engine::Log::Error("LevelSprite: the board has no tube for position " + Str(i));
            continue;
        }
        tube->gameObject()->SetActive(true);
        tube->transform().SetLocalPosition(places[static_cast<std::size_t>(i)]);
    }
}

// Lays the same tubes out again, asking rowPlan anew. Unlike AddOneTube it keeps a lifted ball
// lifted.
void LevelSprite::Relayout() {
    if (m_ShownTotal <= 0) return;
    // Read before SetupNumberTube hides the tubes, since the active flag is what tells. Seven
    // shown with the bonus tube become 6 + 1.
    const int bonus = BonusTubeShown() ? 1 : 0;
    for (TubeSprite* tube : ListTubeSprites())
        for (BallSprite* ball : tube->listBall) ball->CompleteMove();
    SetupNumberTube(m_ShownTotal - bonus, bonus);
    for (TubeSprite* tube : ListTubeSprites()) {
        const int count = tube->BallCount();
        for (int k = 0; k < count; ++k)
            tube->listBall[static_cast<std::size_t>(k)]->transform().SetPosition(tube->SlotPosition(count - 1 - k));
    }
    // The loop above set the lifted ball into its slot too, so it is raised again. Its rest point
    // moves along, or putting it down would send it to the old layout.
    if (BallSprite* lifted = m_SelectingBall; lifted && lifted->currentTube) {
        lifted->currentPosition = lifted->currentTube->TopBallPosition();
        lifted->transform().SetPosition(lifted->currentTube->LiftPosition());
    }
}

bool LevelSprite::BonusTubeShown() const {
    return tubeBonus4Ball && tubeBonus4Ball->gameObject()->ActiveSelf();
}

// Shows the bonus tube and moves the balls along with their tubes. The history stays, so earlier
// moves can still be undone; a second call gives the same layout.
void LevelSprite::AddOneTube() {
    if (CheckWinGame()) return;
    UnselectBall();
    SetupNumberTube(m_LevelData.numberTube, 1);
    EnableAllTube(true);
    ResetBallPosition();
}

void LevelSprite::RemoveOneTypeBall() {
    if (CheckWinGame()) return;
    UnselectBall();
    const int colour = m_LevelData.ballToRemove;
    bool removed = false;
    for (TubeSprite* tube : ListTubeSprites()) {
        // Bottom to top, as a player would pick them out.
        for (int k = tube->BallCount() - 1; k >= 0; --k) {
            BallSprite* ball = tube->listBall[static_cast<std::size_t>(k)];
            if (ball->ballIndex != colour) continue;
            if (ball == m_SelectingBall) m_SelectingBall = nullptr;
            // Walking from the last index down lets the erase shift only entries already visited,
            // so none is skipped. The ball leaves the list before it is destroyed, so the tube
            // keeps no pointer to it.
            tube->listBall.erase(tube->listBall.begin() + k);
            Engine::Destroy(ball->gameObject());
            removed = true;
        }
    }
    // Recorded moves may now point at balls that are gone: the history starts again.
    if (removed) m_ListMoveBallData.clear();
    // Closes the gaps: with colour 5 removed, {5, 3, 5, 2} becomes {3, 2} and the 3 drops from
    // slot 2 to slot 1.
    ResetBallPosition();
    if (removed && CheckWinGame()) Notify(onGameOver);
}

void LevelSprite::ResetLevel() {
    // Comes first because ending a shake still moves the balls in the tubes' lists.
    StopShakes();
    // Searches below the board instead of walking the lists, so a ball that is in no list goes
    // too. ballGroup therefore has to lie under the board, and the ball template must not.
    for (BallSprite* ball : gameObject()->GetComponentsInChildren<BallSprite>(true))
        Engine::Destroy(ball->gameObject());
    for (TubeSprite* tube : ListTubeSprites()) tube->listBall.clear();
    m_SelectingBall = nullptr;
    ResetBlurTube();
    m_ColorBlur.a = 0.0f;
    ApplyBlurColor();
}

void LevelSprite::ResetBallPosition() {
    StopShakes();
    // Running motions end first, so no tween drags a ball back to the old layout afterwards.
    for (TubeSprite* tube : ListTubeSprites())
        for (BallSprite* ball : tube->listBall) ball->CompleteMove();
    for (TubeSprite* tube : ListTubeSprites()) {
        const int count = tube->BallCount();
        for (int k = 0; k < count; ++k)
            tube->listBall[static_cast<std::size_t>(k)]->transform().SetPosition(tube->SlotPosition(count - 1 - k));
    }
    ResetBlurTube();
}

void LevelSprite::EnableAllTube(bool enable) {
    for (TubeSprite* tube : ListTubeSprites()) tube->EnableTube(enable);
}

void LevelSprite::ResetBlurTube() {
    for (TubeSprite* tube : ListTubeSprites()) tube->EnableBlur(false);
    OnSetBlur(false);
}

// Dimming has two parts: EnableBlur picks the tubes, and OnSetBlur fades the alpha of the
// materials. Nothing is dimmed unless the highlight setting is on and a ball is lifted.
void LevelSprite::BlurUnavailableTube() {
    if (!ZEQ::Pool::Get<ZEQ::Game>()->isHaveHighlightValidMove) return;
    if (!m_SelectingBall) return;
    for (TubeSprite* tube : ListTubeSprites()) {
        // The lifted ball's own tube stays bright whatever the rules say, as a tap there puts the
        // ball back.
        if (tube == m_SelectingBall->currentTube) {
            tube->EnableBlur(false);
        } else {
            tube->EnableBlur(!CheckMovable(m_SelectingBall, tube));
        }
    }
    OnSetBlur(true);
}

void LevelSprite::OnSetBlur(bool isBlur) {
    // A new fade replaces the one before, so two fades never fight over the alpha.
    if (m_BlurFade && m_BlurFade->IsActive()) m_BlurFade->Kill(false);
    Engine::Ref<LevelSprite> self(this);
    m_BlurFade = Tween::To(
        [self] { return self ? self->m_ColorBlur.a : 0.0f; },
        [self](float alpha) {
            if (LevelSprite* board = self.Get()) {
                board->m_ColorBlur.a = alpha;
                board->ApplyBlurColor();
            }
        },
        isBlur ? BLUR_ALPHA_ON : 0.0f, BLUR_FADE_DURATION);
    m_BlurFade->SetTarget(gameObject());
}

void LevelSprite::ApplyBlurColor() {
    if (m_BallBlurMat) m_BallBlurMat->color = m_ColorBlur;
    if (m_TubeBlurMat) m_TubeBlurMat->color = m_ColorBlur;
}

// ---- input -----------------------------------------------------------------------------------

void LevelSprite::OnClickTube(int tubeIndex) {
    // With a ball lifted, a tap on its own tube puts it back, a tap on a tube that accepts it
    // moves it, and any other is refused. With none lifted, a tap lifts the top ball, if there is
    // one. onClickTube follows in each case, after the other notices.
    TubeSprite* tube = Tube(tubeIndex);
    if (!tube) {
        Engine::Log::Error("LevelSprite: no tube " + Str(tubeIndex));
        return;
    }
    if (BallSprite* lifted = m_SelectingBall) {
        if (tube == lifted->currentTube) {
            SelectBall(tube);
            ResetBlurTube();
        } else if (CheckMovable(lifted, tube)) {
            Notify(onSettle);  // before the move's own notices (a completed tube, the win)
            MoveBallToDifferentTube(lifted, tube, false);
        } else {
            // Mutes onLift and onSettle inside SelectBall, so a refused drop is not also announced
            // as a lift or a settle.
            m_Refusing = true;
            // With the highlight on, the ball just goes back. With it off, the selection passes
            // on: colour 2 refused by a tube with 5 on top goes home and the 5 is lifted; an empty
            // tube lifts nothing.
            if (ZEQ::Pool::Get<ZEQ::Game>()->isHaveHighlightValidMove) {
                SelectBall(lifted->currentTube);
                ResetBlurTube();
            } else {
                SelectBall(tube);
            }
            m_Refusing = false;
            ShakeTube(tube);
            Notify(onIllegalDrop, tubeIndex);
        }
    } else if (tube->BallCount() > 0) {
        SelectBall(tube);
    }
    Notify(onClickTube, tubeIndex);
}

// Works as a toggle: it lifts the tube's top ball, or puts it down if it is the one lifted. A ball
// lifted from another tube is sent home first.
void LevelSprite::SelectBall(TubeSprite* tubeSprite) {
    if (!tubeSprite) {
        Engine::Log::Error("LevelSprite: SelectBall without a tube");
        return;
    }
    BallSprite* top = tubeSprite->TopBall();
    if (BallSprite* lifted = m_SelectingBall) {
        lifted->MoveToPosition(lifted->currentPosition, true);
        if (lifted == top || !top) {
            m_SelectingBall = nullptr;
            if (!m_Refusing) Notify(onSettle);
            return;
        }
    }
    if (!top) {
        Engine::Log::Warning("LevelSprite: tube " + Str(tubeSprite->tubeIndex) + " has no ball to lift");
        return;
    }
    m_SelectingBall = top;
    // Taken from the slot and not from the ball's transform, which may still be in motion.
    // SelectBall sends the ball back to this point.
    top->currentPosition = tubeSprite->TopBallPosition();
    top->MoveToPosition(tubeSprite->LiftPosition(), false);
    BlurUnavailableTube();
    if (!m_Refusing) Notify(onLift);
}

// Puts the ball down by selecting its own tube again, so onSettle is sent. The dimming stays on
// here; TryUndo, AddOneTube and RemoveOneTypeBall reach ResetBlurTube afterwards.
void LevelSprite::UnselectBall() {
    if (m_SelectingBall && m_SelectingBall->currentTube) SelectBall(m_SelectingBall->currentTube);
}

// ---- the refusal shake -----------------------------------------------------------------------

void LevelSprite::ShakeTube(TubeSprite* tube) {
    if (!tube) return;
    // A tube has at most one entry, so two shakes never set different angles on it.
    for (Shake& shake : m_Shakes)
        if (shake.tube == tube) {
            shake.elapsed = 0.0f;  // a second refusal starts it again
            return;
        }
    m_Shakes.push_back({tube, 0.0f});
}

bool LevelSprite::IsShaking(const TubeSprite* tube) const {
    return std::any_of(m_Shakes.begin(), m_Shakes.end(), [tube](const Shake& s) { return s.tube == tube; });
}

void LevelSprite::PoseShake(const Shake& shake, float angle) {
    TubeSprite& tube = *shake.tube;
    // The angle is set, not added, so nothing builds up over the frames and 0 stands the tube
    // upright.
    tube.transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
    // The resting balls ride along; the lifted one and any in flight go their own way.
    const int count = tube.BallCount();
    for (int k = 0; k < count; ++k) {
        BallSprite* ball = tube.listBall[static_cast<std::size_t>(k)];
        if (!ball || ball == m_SelectingBall || ball->IsMoving()) continue;
        ball->transform().SetPosition(tube.SlotPosition(count - 1 - k));
    }
}

// Poses the tubes upright before forgetting their shakes; just clearing the list would leave them
// tilted.
void LevelSprite::StopShakes() {
    std::vector<Shake> shakes;
    shakes.swap(m_Shakes);
    for (const Shake& shake : shakes) PoseShake(shake, 0.0f);
}

void LevelSprite::Update() {
    if (m_Shakes.empty()) return;
    const float step = Engine::Time::DeltaTime();
    for (Shake& shake : m_Shakes) {
        shake.elapsed += step;
        // Capped at 1, so a long frame ends the shake and does not swing past its end. The swing
        // fades evenly: halfway through it reaches at most half of SHAKE_ANGLE.
        const float t = std::min(shake.elapsed / SHAKE_DURATION, 1.0f);
        const float swing = std::sin(t * SHAKE_SWINGS * 2.0f * glm::pi<float>());
        PoseShake(shake, t >= 1.0f ? 0.0f : SHAKE_ANGLE * swing * (1.0f - t));
    }
    // Removed only after the loop has posed them at angle 0, so a finished shake leaves its tube
    // upright.
    std::erase_if(m_Shakes, [](const Shake& s) { return s.elapsed >= SHAKE_DURATION; });
}
