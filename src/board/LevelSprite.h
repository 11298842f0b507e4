#pragma once
// The board: the level being played, its tubes and balls, the lifted ball and the move history,
// with the rules (legality, moves, completion, win, undo), the layout of the tubes and the taps.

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
    // Scene values
    float maxTubePosX = 4.0f;          // half the width of a row
    float maxTubePosXDistance = 2.2f;  // largest distance between neighbouring tubes of a row
    float tubePosYDistance = 6.5f;     // distance between rows
    Engine::GameObject* ballGroup = nullptr;  // parent of the balls, below the board
    BallSprite* prefabBall = nullptr;         // template copied for every ball
    TubeSprite* tubeBonus4Ball = nullptr;     // the bonus tube, after the regular ones
    Render::MaterialRef m_BallBlurMat;
    Render::MaterialRef m_TubeBlurMat;
    int testNumberTube = 6;

    // Callbacks set by the owner; an unset one is skipped.
    std::function<void(int)> onClickTube;
    std::function<void(TubeSprite*)> onTubeComplete;
    std::function<void()> onGameOver;

    // Every tube below the board, hidden ones and the bonus tube included, in tree order;
    // built on first use and never rebuilt.
    const std::vector<TubeSprite*>& ListTubeSprites();
    TubeSprite* Tube(int index);  // null outside the list
    int RegularTubeCount();
    int NumberTube() const { return m_LevelData.numberTube; }
    int MoveCount() const { return static_cast<int>(m_ListMoveBallData.size()); }
    const LevelData& CurrentLevel() const { return m_LevelData; }
    const std::vector<MoveBallData>& MoveHistory() const { return m_ListMoveBallData; }
    BallSprite* SelectingBall() const { return m_SelectingBall; }
    const glm::vec4& ColorBlur() const { return m_ColorBlur; }

    // Rules: every decision comes from BoardRules over the board's state.
    BoardState State();                 // every tube of ListTubeSprites, in that order
    static ColourRule CurrentColourRule();  // from Game.isGameHaveNoRule, read at every call
    bool CheckMovable(BallSprite* ballSprite, TubeSprite* destinationTube);
    void MoveBallToDifferentTube(BallSprite* ballSprite, TubeSprite* destinationTube, bool isUndo);
    bool CheckCompleteTube(TubeSprite* tubeSprite);
    bool CheckWinGame();
    bool TryUndo();
    bool UndoMove(const MoveBallData& moveBallData);

    // Loading. A record that breaks the board's limits is refused as a whole: the board keeps
    // the level it had, and the reason is logged.
    std::optional<std::string> CheckLevelData(const LevelData& data);  // the reason it is refused
    bool SetLevelData(const LevelData& data);
    void ResetBallIndex();

    // Layout
    void SetupNumberTube(int numberTube, int bonusTube);
    void TestSetupNumberTube() { SetupNumberTube(testNumberTube, 0); }
    void ResetLevel();
    void ResetBallPosition();
    void EnableAllTube(bool enable);
    void ResetBlurTube();
    void BlurUnavailableTube();
    void OnSetBlur(bool isBlur);

    // Boosters. Both put a lifted ball back first and do nothing on a board that is already won.
    void AddOneTube();
    void AddOneTubeWhilePlaying() { AddOneTube(); }
    bool BonusTubeShown() const;
    void RemoveOneTypeBall();
    void RemoveOneTypeBallWhilePlaying() { RemoveOneTypeBall(); }

    static constexpr float BLUR_ALPHA_ON = 0.4f;
    static constexpr float BLUR_FADE_DURATION = 0.2f;

    // Input
    void OnClickTube(int tubeIndex);
    void SelectBall(TubeSprite* tubeSprite);
    void UnselectBall();

protected:
    void Awake() override;

private:
    BallSprite* CreateBall(int colorId, TubeSprite& tube, int slot);
    void ApplyBlurColor();

    LevelData m_LevelData;
    BallSprite* m_SelectingBall = nullptr;
    std::vector<MoveBallData> m_ListMoveBallData;
    glm::vec4 m_ColorBlur{0.0f, 0.0f, 0.0f, 1.0f};
    Tween::TweenerHandle m_BlurFade;
};
