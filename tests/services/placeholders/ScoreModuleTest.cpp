// The small modules the hub binds: the seconds formatter, the retention day counters, the best
// scores over the leaderboard placeholder, and the advertisement mock.

#include <gmock/gmock.h>

#include "HubFixture.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "services/ads/AdsMock.h"
#include "services/placeholders/LeaderBoardMock.h"
#include "services/placeholders/ScoreModule.h"
#include "services/time/TimeModule.h"

namespace hubtest {
namespace {

using Platform::DateTime;

TEST(TimeModuleTest, LeadingZeroPartsAreLeftOut) {
    const struct {
        int seconds;
        bool withSpace;
        const char* text;
        const char* min3;
    } cases[] = {
        {3725, false, "01:02:05", "01:02:05"},     {65, false, "01:05", "00:01:05"},
        {5, false, "05", "00:00:05"},              {90061, false, "01:01:01:01", "01:01:01:01"},
        {65, true, "01 : 05", "00 : 01 : 05"},     {0, false, "00", "00:00:00"},
        {100 * 86400, false, "100:00:00:00", "100:00:00:00"},
    };
    for (const auto& c : cases) {
        ZEQ::TimeModule time;
        time.SetTotalSeconds(c.seconds);
        EXPECT_EQ(time.GetTimeString(c.withSpace), c.text) << c.seconds;
        EXPECT_EQ(time.GetTimeStringMin3(c.withSpace), c.min3) << c.seconds;
    }
    ZEQ::TimeModule time;
    time.SetTotalSeconds(90061 + 3600);
    EXPECT_EQ(time.GetHours(), 2) << "hours within the day";
    EXPECT_EQ(time.GetMinutes(), 1);
    EXPECT_EQ(time.GetSeconds(), 1);
}

// A server-time service whose "now" the test sets.
class SetClock final : public ZEQ::ITimeServer {
public:
    void SetCheckType(ZEQ::TimeCheckType) override {}
    void RequestTimeAuto(float, std::function<void(bool)>) override {}
    void RequestTimeNow(std::function<void(bool)>) override {}
    bool IsHaveTimeNow() override { return true; }
    DateTime GetTimeNowToLocal() override { return now; }
    DateTime GetTimeNow() override { return now; }
    void SetServerURL(const std::string&) override {}
    DateTime now;
};

DateTime Local(int day, int hour) {
    return *DateTime::FromParts(2024, 3, day, hour, 0, 0, Platform::DateTimeKind::Local);
}

class RetentionTest : public testsupport::EngineTest {
protected:
    std::shared_ptr<ZEQ::IDataService> m_Data = std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
    std::shared_ptr<SetClock> m_Clock = std::make_shared<SetClock>();
    ZEQ::RetentionModule m_Retention{m_Data, m_Clock};
};

TEST_F(RetentionTest, DaysOfUseAndDaysSinceTheFirstUseFollowTheLocalCalendar) {
    const struct {
        const char* name;
        DateTime now;
        int countDate;
        int countDay;
    } steps[] = {
        {"first use, 10 March 10:00", Local(10, 10), 1, 1},
        {"later the same day", Local(10, 20), 1, 1},
        {"next day, 23 hours after the first use", Local(11, 9), 2, 1},
        {"next day, 25 hours after", Local(11, 11), 2, 2},
        {"clock set back two days and more", Local(8, 9), 3, 2},
        {"12 hours before the first use", Local(9, 22), 4, 1},
    };
    EXPECT_EQ(m_Retention.GetCountDate(), 1);
    EXPECT_EQ(m_Retention.GetCountDay(), 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        m_Clock->now = s.now;
        ASSERT_TRUE(m_Retention.UpdateTimeNow());
        EXPECT_EQ(m_Retention.GetCountDate(), s.countDate);
        EXPECT_EQ(m_Retention.GetCountDay(), s.countDay);
        EXPECT_EQ(m_Data->GetString("Retention.FirstTime", ""), std::to_string(Local(10, 10).Ticks()));
        EXPECT_EQ(m_Data->GetString("Retention.LastTime", ""), std::to_string(s.now.Ticks()));
        EXPECT_EQ(m_Data->GetInt("Retention.CountDate", 0), s.countDate);
        EXPECT_EQ(m_Data->GetInt("Retention.CountDay", 0), s.countDay);
    }
}

// A damaged stored time is logged, kept aside and seeded again: tests/services_analytics/RetentionTest.cpp.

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
    EXPECT_EQ(m_Score.GetLocalScore("board"), 12);
    std::optional<bool> answer;
    EXPECT_FALSE(m_Score.SubmitBestHighScore("board", [&](bool ok) { answer = ok; }));
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(m_Score.SetNewBestHighScore(13, "board"));
    EXPECT_TRUE(m_Score.SubmitBestHighScore("board", [&](bool ok) { answer = ok; }));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(m_Board->GetPlayerScore("board", 0), 13);
}

TEST_F(ScoreTest, LowScoresTreatZeroAsNone) {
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
        bool isServer = !c.fromServer;
        EXPECT_EQ(m_Score.GetBestLowScore("low", isServer), c.best);
        EXPECT_EQ(isServer, c.fromServer);
    }
    m_Data->SetInt("fresh", 0);
    EXPECT_FALSE(m_Score.SetNewBestLowScore(0, "fresh")) << "0 is never a score";
    EXPECT_TRUE(m_Score.SetNewBestLowScore(9, "fresh")) << "the first positive low score is accepted";
    EXPECT_FALSE(m_Score.SetNewBestLowScore(10, "fresh"));
    EXPECT_TRUE(m_Score.SetNewBestLowScore(4, "fresh"));
}

class AdsMockTest : public testsupport::EngineTest {};

TEST_F(AdsMockTest, AnswersAtOnceOnTheMainThreadAsConfigured) {
    Engine::Screen::Set(1080, 1920, 320.0f);
    for (const bool loaded : {true, false}) {
        ZEQ::AdsMock ads(loaded);
        std::optional<ZEQ::AdsEventArgs> load;
        std::optional<ZEQ::AdsEventArgs> show;
        ads.Load(ZEQ::AdsEnum::INTERSTITIAL, [&](const ZEQ::AdsEventArgs& r) { load = r; });
        ads.Show(ZEQ::AdsEnum::REWARD, [&](const ZEQ::AdsEventArgs& r) { show = r; });
        ASSERT_TRUE(load && show) << "delivered inside the call";
        EXPECT_EQ(load->isSuccess, loaded);
        EXPECT_TRUE(show->isSuccess);
        EXPECT_FALSE(show->isSkip) << "watched to the end";
        EXPECT_EQ(ads.IsLoaded(ZEQ::AdsEnum::REWARD), loaded);
        EXPECT_FLOAT_EQ(ads.GetBannerHeight(), 100.0f);
        ads.Load(ZEQ::AdsEnum::BANNER_BOTTOM, nullptr);  // no callback is fine
    }
}

}  // namespace
}  // namespace hubtest
