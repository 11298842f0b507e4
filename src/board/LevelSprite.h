#pragma once
// The board: the level being played, its tubes and balls, the lifted ball and the move history,
// with the rules (legality, moves, completion, win, undo), the layout of the tubes and the taps.
//
// Sections: scene values - callbacks - tubes and state - rules - loading - layout and dimming -
// boosters - input. Tube indices are positions in ListTubeSprites(); a ball's colour is its
// ballIndex. Misuse (a null ball or tube, an index off the board) is logged as an error and
// changes nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/BallSprite.h"
#include "board/TubeSprite.h"
#include "board/rules/BoardRules.h"
#include "framework/BaseBehaviour.h"
#include "game/records/LevelData.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

class LevelSprite : public BaseBehaviour {
public:
    // ---- scene values ----------------------------------------------------------------------
    float maxTubePosX = 4.0f;                 // half the width of a row
    float maxTubePosXDistance = 2.2f;         // largest distance between neighbouring tubes of a row
    float tubePosYDistance = 8.0f;            // distance between rows
    Engine::GameObject* ballGroup = nullptr;  // parent of the balls, below the board
    BallSprite* prefabBall = nullptr;         // template copied for every ball
    TubeSprite* tubeBonus4Ball = nullptr;     // the bonus tube, after the regular ones
    Render::MaterialRef m_BallBlurMat;        // shared by every ball's dimming; its alpha fades
    Render::MaterialRef m_TubeBlurMat;        // shared by every tube's dimming overlay
    int testNumberTube = 6;                   // the tube count of the editor's layout preview

    // ---- callbacks, set by the owner; an unset one is skipped ----------------------------------
    std::function<void(int)> onClickTube;             // after every tap was handled, with the tube index
    std::function<void(TubeSprite*)> onTubeComplete;  // a move filled a tube with four of one colour
    std::function<void()> onGameOver;                 // the board is won (after onTubeComplete)
    std::function<void(int)> onIllegalDrop;           // a lifted ball was refused by that tube (it shakes)
    std::function<void()> onLift;                     // a tap lifted a ball (not the one a refusal lifts)
    std::function<void()> onSettle;                   // a tap put a lifted ball down: moved or put back
    std::function<void()> onMoved;                    // a move was recorded (after its completion and win notices)

    // ---- tubes and state -------------------------------------------------------------------
    // Every tube below the board, hidden ones and the bonus tube included, in tree order;
    // built on first use and never rebuilt.
    const std::vector<TubeSprite*>& ListTubeSprites();
    TubeSprite* Tube(int index);                       // null outside the list
    int RegularTubeCount();                            // the tubes less the bonus tube
    int NumberTube() const { return m_LevelData.numberTube; }  // the level's regular tubes shown
    int MoveCount() const { return static_cast<int>(m_ListMoveBallData.size()); }  // moves undo can take back
    const LevelData& CurrentLevel() const { return m_LevelData; }  // the record as loaded
    int LoadCount() const { return m_LoadCount; }  // levels loaded so far (a deal again counts too)
    const std::vector<MoveBallData>& MoveHistory() const { return m_ListMoveBallData; }  // oldest first
    BallSprite* SelectingBall() const { return m_SelectingBall; }  // the lifted ball, or null
    const glm::vec4& ColorBlur() const { return m_ColorBlur; }    // the dimming colour now (alpha fading)

    // ---- rules: every decision comes from BoardRules over the board's state ---------------------
    BoardState State();                     // every tube of ListTubeSprites, in that order
    static ColourRule CurrentColourRule();  // from Game.isGameHaveNoRule, read at every call
    // May the ball go onto the tube: an empty tube yes, a full one no, else the top ball must be
    // of its colour (any colour with the no-colour-rule variant on, read at every check).
    // The ball's own tube and its position in it are not looked at.
    bool CheckMovable(BallSprite* ballSprite, TubeSprite* destinationTube);
    // Moves the top ball of its tube onto another, without a legality test: records the move
    // (unless isUndo), drops the lift, animates with a bounce, then reports a completed tube and
    // the win. Refused (logged): no ball or tube, a ball that is not on top, its own tube.
    void MoveBallToDifferentTube(BallSprite* ballSprite, TubeSprite* destinationTube, bool isUndo);
    bool CheckCompleteTube(TubeSprite* tubeSprite);  // four balls of one colour, whatever the capacity
    bool CheckWinGame();                             // every tube empty or complete
    // The undo button: takes back the last recorded move (putting a lifted ball back first) and
    // forgets it. False, and nothing changes, with no move recorded or when the move's
    // destination holds no ball any more (a colour removal emptied it; logged).
    bool TryUndo();
    // Moves the top ball of the record's destination back to its start, without a legality test
    // and without touching the history (TryUndo does that). False when there is no ball there.
    bool UndoMove(const MoveBallData& moveBallData);

    // ---- loading -----------------------------------------------------------------------------
    // Why the record breaks the board's limits (tube counts, capacities, colour ids), or nothing.
    std::optional<std::string> CheckLevelData(const LevelData& data);
    // Lays the level out and deals its balls, clearing the history and the lift. A record that
    // breaks the limits is refused as a whole: false, the old level stays, the reason is logged.
    bool SetLevelData(const LevelData& data);
    void ResetBallIndex();  // every ball takes the look of its colour again (after a theme change)
    // After SetLevelData of a level as it stood: the extra tube shown (or not) with those balls
    // (top first), and the moves undo can take back. False (logged, nothing changed) when the
    // board has no extra tube or the balls do not fit it; the history is not checked here.
    bool RestorePlay(bool bonusShown, const std::vector<int>& bonusBalls, std::vector<MoveBallData> history);

    // ---- layout and dimming ------------------------------------------------------------------
    // How the shown tubes stand: rowCount centred rows, each spread over -halfWidth .. +halfWidth
    // with neighbours at most maxTubePosXDistance apart.
    struct RowPlan {
        int rowCount = 1;
        float halfWidth = 0.0f;
        bool operator==(const RowPlan&) const = default;
    };
    // Another arrangement for a screen of another shape (a phone held sideways), asked at every
    // layout with the number of tubes to show. Unset, or nothing returned: the standard rows.
    std::function<std::optional<RowPlan>(int total)> rowPlan;
    static int StandardRowCount(int total);  // one row up to five tubes, two up to ten, else three
    // The tubes per row, first row first: each takes its share of the rest, rounded up.
    static std::vector<int> RowSizes(int total, int rowCount);
    RowPlan StandardPlan(int total) const { return {StandardRowCount(total), maxTubePosX}; }
    // The local position (x, 0, z) of each of `total` shown tubes under `plan`, in board order.
    std::vector<glm::vec3> TubePlaces(int total, const RowPlan& plan) const;
    const RowPlan& LaidOutPlan() const { return m_Plan; }  // the plan of the last layout
    int ShownTubeCount() const { return m_ShownTotal; }    // regular and bonus tubes laid out

    // Shows numberTube regular tubes and bonusTube (0 or 1) bonus tubes in up to three rows
    // (one to five tubes in a row, six to ten in two, more in three, unless rowPlan says
    // otherwise), hiding the others.
    void SetupNumberTube(int numberTube, int bonusTube);
    // The same tubes laid out again for the screen as it is now (it turned): the balls, the
    // lifted ball (over its tube's new lift point), the history, the taps and the dimming stay.
    void Relayout();
    void TestSetupNumberTube() { SetupNumberTube(testNumberTube, 0); }  // the editor's layout preview
    void ResetLevel();          // destroys every ball, drops the lift and the dimming
    void ResetBallPosition();   // ends running motions and puts every ball on its slot
    void EnableAllTube(bool enable);  // every tube's tap target on or off
    void ResetBlurTube();       // no tube dimmed, the dimming fades out
    // With the highlight variant on and a ball lifted: dims every other tube it may not go to
    // and fades the dimming in. Otherwise nothing.
    void BlurUnavailableTube();
    void OnSetBlur(bool isBlur);  // fades the dimming alpha in or out, replacing a running fade

    // ---- boosters: both put a lifted ball back first and do nothing on a board already won -----
    void AddOneTube();     // shows the bonus tube beside the level's tubes
    void AddOneTubeWhilePlaying() { AddOneTube(); }  // the play screen's button
    bool BonusTubeShown() const;
    // Takes every ball of the level's ballToRemove colour off the board, clears the history (its
    // moves may name balls that are gone) and reports the win if that won the board.
    void RemoveOneTypeBall();
    void RemoveOneTypeBallWhilePlaying() { RemoveOneTypeBall(); }  // the play screen's button

    static constexpr float BLUR_ALPHA_ON = 0.4f;       // the dimming's alpha when shown
    static constexpr float BLUR_FADE_DURATION = 0.2f;  // seconds

    // ---- input -------------------------------------------------------------------------------
    // A tap on a tube: nothing lifted lifts its top ball; tapping the lifted ball's tube puts it
    // back; a legal tube takes it; an illegal one puts it back (highlight variant) or lifts that
    // tube's top ball instead. Then onClickTube.
    void OnClickTube(int tubeIndex);
    // Lifts the tube's top ball, putting a lifted one back first; the lifted ball's own tube (or
    // an empty one) only puts it back.
    void SelectBall(TubeSprite* tubeSprite);
    void UnselectBall();  // puts a lifted ball back; nothing lifted, nothing happens

    // ---- the refusal shake -------------------------------------------------------------------
    // The tube rocks briefly about its middle, its resting balls with it; the rules do not see it.
    void ShakeTube(TubeSprite* tube);
    bool IsShaking(const TubeSprite* tube) const;
    void StopShakes();  // every shaking tube upright again, its balls on their slots
    static constexpr float SHAKE_DURATION = 0.32f;  // seconds
    static constexpr float SHAKE_ANGLE = 4.0f;      // degrees at the start, dying away
    static constexpr float SHAKE_SWINGS = 3.0f;     // full swings over the shake

protected:
    void Awake() override;
    void Update() override;

private:
    BallSprite* CreateBall(int colorId, TubeSprite& tube, int slot);
    void ApplyBlurColor();

    LevelData m_LevelData;
    RowPlan m_Plan;
    int m_ShownTotal = 0;
    BallSprite* m_SelectingBall = nullptr;
    std::vector<MoveBallData> m_ListMoveBallData;
    glm::vec4 m_ColorBlur{0.0f, 0.0f, 0.0f, 1.0f};
    Tween::TweenerHandle m_BlurFade;
    struct Shake {
        TubeSprite* tube = nullptr;
        float elapsed = 0.0f;
    };
    std::vector<Shake> m_Shakes;
    bool m_Refusing = false;  // a refusal is under way: it has its own notice
    int m_LoadCount = 0;
    void PoseShake(const Shake& shake, float angle);
};
