// The interstitial spacing: the steps of a pacing table, and Game.DelayInterstitial reading the
// player's count of today through the daily reset.

#include <gtest/gtest.h>

#include "framework/Pool.h"
#include "game/records/Game.h"
#include "game/records/InterDelayConfig.h"
#include "game/records/PlayerSecret.h"
#include "support/TestSupport.h"

namespace {

using ZEQ::Pool;

// Checks the gap in seconds between interstitials, first from a table and a count alone, then
// through the pooled Game and PlayerSecret records. Each argument of Steps is the count from which
// that gap applies, and 0 switches the step off. Below the first step reached the gap is 30. The
// fixture tests set fields on the pooled records because DelayInterstitial takes no arguments and
// reads its input from there.
InterDelayConfig Steps(int at45, int at60, int at90, int at120) { return {0, at45, at60, at90, at120}; }

// With Steps(2, 4, 0, 8) a count of 3 gives 45, 4 to 7 give 60 and 8 gives 120; the 90 step is off
// and is skipped. With all four at 0 even a count of 100 stays at 30.
TEST(Pacing, TheLongestStepReachedGivesTheGap) {
    const struct {
        InterDelayConfig table;
        int fromCount, toCount;
        float seconds;
    } cases[] = {
        {Steps(2, 0, 5, 0), 0, 1, 30}, {Steps(2, 0, 5, 0), 2, 4, 45}, {Steps(2, 0, 5, 0), 5, 40, 90},
        {Steps(2, 4, 0, 8), 0, 1, 30}, {Steps(2, 4, 0, 8), 2, 3, 45}, {Steps(2, 4, 0, 8), 4, 7, 60},
        {Steps(2, 4, 0, 8), 8, 50, 120}, {Steps(0, 0, 0, 0), 0, 100, 30},
    };
    for (const auto& c : cases)
        for (int n = c.fromCount; n <= c.toCount; ++n) EXPECT_EQ(InterstitialGapForCount(c.table, n), c.seconds) << n;
}

TEST(Pacing, Inter30CountRequireIsNeverConsulted) {
    // 30 is the gap when no step applies, so it needs no threshold of its own.
    InterDelayConfig table = Steps(0, 0, 0, 0);
    table.inter30CountRequire = 1;
    EXPECT_EQ(InterstitialGapForCount(table, 5), 30.0f);
}

class DelayInterstitialTest : public testsupport::EngineTest {
protected:
    std::shared_ptr<ZEQ::Game> m_Game = Pool::Get<ZEQ::Game>();
};

TEST_F(DelayInterstitialTest, WithoutAutoIncreaseTheFixedDelayHolds) {
    m_Game->delayInterstitial = 75.0f;
    m_Game->interDelayConfig = std::make_shared<InterDelayConfig>(Steps(1, 2, 3, 4));
    // A count of 10 is past all four steps and would give 120 if the table were used.
    Pool::Get<PlayerSecret>()->numberInterShow = 10;
    EXPECT_EQ(m_Game->DelayInterstitial(), 75.0f);
}

TEST_F(DelayInterstitialTest, WithAutoIncreaseTodaysCountPicksTheStep) {
    m_Game->isHaveAutoIncreaseDelayInter = true;
    m_Game->interDelayConfig = std::make_shared<InterDelayConfig>(Steps(2, 4, 0, 8));
    auto player = Pool::Get<PlayerSecret>();
    // Stamps the record with today's date first. Without it DelayInterstitial would find an old
    // date, reset the 4 to 0 and return 30.
    player->CheckResetNumberInterShow();
    player->numberInterShow = 4;
    EXPECT_EQ(m_Game->DelayInterstitial(), 60.0f);

    m_Game->interDelayConfig = nullptr;
    EXPECT_EQ(m_Game->DelayInterstitial(), 30.0f) << "no table: every step off";
}

TEST_F(DelayInterstitialTest, AnOldDaysCountIsResetBeforeTheStepIsChosen) {
    m_Game->isHaveAutoIncreaseDelayInter = true;
    m_Game->interDelayConfig = std::make_shared<InterDelayConfig>(Steps(2, 4, 0, 8));
    auto player = Pool::Get<PlayerSecret>();
    player->numberInterShow = 9;
    // The date is set to yesterday, so the 9, which would reach the 120 step, is dropped and the
    // count of 0 gives 30.
    player->currentInterShowDate = Platform::DateTime::Now().Date().AddDays(-1);
    EXPECT_EQ(m_Game->DelayInterstitial(), 30.0f);
    EXPECT_EQ(player->numberInterShow, 0);
}

}  // namespace
