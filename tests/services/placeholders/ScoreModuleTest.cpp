// The best scores over the leaderboard placeholder: a better server score is taken over, and
// low scores treat 0 as none.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/storage/IJsonService.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "services/placeholders/LeaderBoardMock.h"
#include "services/placeholders/ScoreModule.h"
#include "support/TestSupport.h"

namespace {

// Checks how ScoreModule settles a score kept locally against the one on the board. A test puts
// the local value into m_Data and the server value into m_Board under the same key, then asks
// m_Score, which works on those two objects. m_Score is initialised from the other two members, so
// it has to be declared after them.
class ScoreTest : public testsupport::EngineTest {
protected:
    std::shared_ptr<ZEQ::IDataService> m_Data = std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
    std::shared_ptr<ZEQ::LeaderBoardMock> m_Board = std::make_shared<ZEQ::LeaderBoardMock>();
    ZEQ::ScoreModule m_Score{m_Data, m_Board};
};

TEST_F(ScoreTest, ABetterServerHighScoreIsTakenOverAndNotSubmittedBack) {
    m_Data->SetInt("board", 10);
    m_Board->SubmitPlayerScore("board", 12, {});
    bool isServer = false;
    EXPECT_EQ(m_Score.GetBestHighScore("board", isServer), 12);
    EXPECT_TRUE(isServer);
    // Asking for the best has a side effect: the server's 12 has replaced the local 10.
    EXPECT_EQ(m_Score.GetLocalScore("board"), 12);
    std::optional<bool> answer;
    // Both sides now hold 12, so there is nothing to submit, and the callback still hears false.
    EXPECT_FALSE(m_Score.SubmitBestHighScore("board", [&](bool ok) { answer = ok; }));
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(m_Score.SetNewBestHighScore(13, "board"));
    EXPECT_TRUE(m_Score.SubmitBestHighScore("board", [&](bool ok) { answer = ok; }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(m_Board->GetPlayerScore("board", 0), 13);
}

TEST_F(ScoreTest, LowScoresTreatZeroAsNone) {
    // Lower wins: 8 against 5 gives the server's 5, while 3 against 5 keeps the local 3.
    const struct {
        int local;
        int server;
        int best;
        bool fromServer;
    } cases[] = {{0, 0, 0, false}, {0, 5, 5, true}, {8, 5, 5, true}, {3, 5, 3, false}, {3, 0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + " vs " + std::to_string(c.server));
        m_Data->SetInt("low", c.local);
        m_Board->SubmitPlayerScore("low", c.server, {});
        // Starts as the opposite of the expected flag, so a call that never writes it fails.
        bool isServer = !c.fromServer;
        EXPECT_EQ(m_Score.GetBestLowScore("low", isServer), c.best);
        EXPECT_EQ(isServer, c.fromServer);
    }
    // A stored 0 counts as no score yet, so 9 is accepted although it is larger.
    m_Data->SetInt("fresh", 0);
    EXPECT_FALSE(m_Score.SetNewBestLowScore(0, "fresh")) << "0 is never a score";
    EXPECT_TRUE(m_Score.SetNewBestLowScore(9, "fresh")) << "the first positive low score is accepted";
    EXPECT_FALSE(m_Score.SetNewBestLowScore(10, "fresh"));
    EXPECT_TRUE(m_Score.SetNewBestLowScore(4, "fresh"));
}

}  // namespace
