#pragma once
// The board as the scene builds it, with small helpers that keep the cases short:
// Level({{0, 1}, {1, 0}}, 3) is a level record (top ball first), Colors(i) the colour ids of
// tube i (top first), Tap(i) a touch on tube i through its tap target.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardLimits.h"
#include "board/BoardPrefab.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "platform/scene/World.h"
#include "support/Cases.h"
#include "support/TestSupport.h"

namespace boardtest {

using Tubes = std::vector<std::vector<int>>;

// One regular tube of the test board has a fifth slot, so capacity and "four balls" differ.
constexpr int FIVE_SLOT_TUBE = 5;
constexpr int BONUS = BoardLimits::REGULAR_TUBES;  // the bonus tube's index, after the regular ones
constexpr int NONE = -1;                           // no tube (nothing lifted)

// Names the cases of a table after their `name` field.
using ByName = testsupport::CaseName;

inline LevelData Level(const Tubes& tubes, int numberTube) {
    LevelData data;
    data.numberTube = numberTube;
    for (const auto& balls : tubes) data.tubeData.push_back(TubeData{balls});
    return data;
}

class BoardTest : public testsupport::EngineTest {
protected:
    // Lets every motion of the board run to its end (the longest is a 0.6 s drop).
    void Settle() { Frames(60); }

    void SetUp() override {
        EngineTest::SetUp();
        Engine::World::Instance().LoadScene([this] {
            BoardObjects objects = BuildBoard(nullptr);
            gamePlay = objects.gamePlay;
            board = objects.board;
            // Round numbers for the layout cases: rows span -3 .. 3, neighbours at most 2.5 apart.
            board->maxTubePosX = 3.0f;
            board->maxTubePosXDistance = 2.5f;
            board->tubePosYDistance = 4.0f;
            Engine::GameObject* wide = board->gameObject()->Find("Tube" + std::to_string(FIVE_SLOT_TUBE));
            auto* tube = wide->GetComponent<TubeSprite>();
            Engine::GameObject* slot = wide->CreateChild("Slot4");
            const glm::vec3 below = tube->ballPosition.back()->transform().LocalPosition();
            slot->transform().SetLocalPosition(below + glm::vec3(0.0f, 1.0f, 0.0f));
            tube->ballPosition.push_back(slot);
        });
        board->onTubeComplete = [this](TubeSprite* t) {
            events.push_back("complete:" + std::to_string(t->tubeIndex));
        };
        board->onGameOver = [this] { events.push_back("win"); };
    }

    static ZEQ::Game& game() { return *ZEQ::Pool::Get<ZEQ::Game>(); }

    TubeSprite* T(int index) { return board->ListTubeSprites().at(static_cast<std::size_t>(index)); }
    BallSprite* Top(int index) { return T(index)->TopBall(); }
    std::vector<int> Colors(int index) {
        std::vector<int> out;
        for (BallSprite* ball : T(index)->listBall) out.push_back(ball->ballIndex);
        return out;
    }
    // The colours of the first n tubes.
    Tubes Board(int n) {
        Tubes out;
        for (int i = 0; i < n; ++i) out.push_back(Colors(i));
        return out;
    }
    int LiftedTube() const {
        BallSprite* ball = board->SelectingBall();
        return ball ? ball->currentTube->tubeIndex : NONE;
    }
    bool Tap(int index) { return T(index)->Touch(); }
    void Load(const Tubes& tubes, int numberTube) {
        ASSERT_TRUE(board->SetLevelData(Level(tubes, numberTube)));
    }
    std::vector<std::pair<int, int>> History() const {
        std::vector<std::pair<int, int>> out;
        for (const MoveBallData& m : board->MoveHistory()) out.emplace_back(m.tubeStart, m.tubeDestination);
        return out;
    }
    static glm::vec3 Slot(TubeSprite* tube, int slot) {
        return tube->ballPosition.at(static_cast<std::size_t>(slot))->transform().Position();
    }
    // Log lines at the given severity or above.
    std::size_t LoggedAtLeast(Engine::LogSeverity severity) const {
        std::size_t n = 0;
        for (const auto& line : m_Log->Lines()) n += line.severity >= severity ? 1 : 0;
        return n;
    }

    GamePlaySprite* gamePlay = nullptr;
    LevelSprite* board = nullptr;
    std::vector<std::string> events;  // "complete:<tube>" and "win", in the order they came
};

// Every ball where the board says it rests: in the slot matching its place in its tube, or at
// its tube's lift point while it is lifted.
MATCHER(BallsAtRest, "every ball in its slot, a lifted one at its lift point") {
    for (TubeSprite* tube : arg->ListTubeSprites()) {
        const int count = tube->BallCount();
        if (count > tube->MaxBallInTube()) {
            *result_listener << "tube " << tube->tubeIndex << " holds " << count << " balls in "
                             << tube->MaxBallInTube() << " slots";
            return false;
        }
        for (int k = 0; k < count; ++k) {
            BallSprite* ball = tube->listBall[static_cast<std::size_t>(k)];
            const glm::vec3 want =
                ball == arg->SelectingBall()
                    ? tube->topPosition->transform().Position()
                    : tube->ballPosition[static_cast<std::size_t>(count - 1 - k)]->transform().Position();
            const glm::vec3 have = ball->transform().Position();
            if (glm::length(want - have) > 1e-4f) {
                *result_listener << "tube " << tube->tubeIndex << " ball " << k << " is at (" << have.x
                                 << ", " << have.y << ", " << have.z << "), expected (" << want.x << ", "
                                 << want.y << ", " << want.z << ")";
                return false;
            }
        }
    }
    return true;
}

}  // namespace boardtest
