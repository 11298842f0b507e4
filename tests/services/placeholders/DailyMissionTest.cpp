// Daily missions: the reset on a new day (whole dates, the change hour), progress and rewards,
// and a mission key that is not configured.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/storage/PlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/placeholders/DailyMissionModule.h"
#include "support/TestSupport.h"

namespace {

using Platform::DateTime;
using ZEQ::DailyMissionModule;

// The result of FromParts is dereferenced unchecked, so the parts must form a valid date and time.
DateTime At(int year, int month, int day, int hour, int minute = 0) {
    return *DateTime::FromParts(year, month, day, hour, minute, 0, Platform::DateTimeKind::Local);
}

class DailyMissionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Data = std::make_shared<ZEQ::PlayerPrefsModule>(std::make_shared<ZEQ::JsonDotNetModule>());
        m_Now = At(2023, 6, 1, 12);
        Make();
    }
    // Builds a new module over the same stored data, which stands for another run of the game. The
    // module reads the clock through the lambda, so assigning m_Now moves time for a module that
    // already exists. The 4 is the change hour.
    void Make() {
        m_Module = std::make_unique<DailyMissionModule>("Missions", "MissionsDay", 4, m_Data, [this] { return m_Now; });
        // The values are the key, the amount needed, whether it can be skipped, the reward and the
        // cost of skipping: "win" needs 3, pays 50 and is skipped for 10.
        m_Module->SetConfig({{"win", 3, true, 50, 10}, {"play", 5, false, 20, 0}});
    }

    std::shared_ptr<ZEQ::PlayerPrefsModule> m_Data;
    DateTime m_Now;
    std::unique_ptr<DailyMissionModule> m_Module;
};

// Takes "win" to 2 of 3, offers a lower 1 that must change nothing, then reaches 3. Claiming turns
// an unclaimed reward into a claimed one.
TEST_F(DailyMissionTest, ProgressDoneAndClaim) {
    m_Module->AddValue("win", 2);
    EXPECT_FALSE(m_Module->IsProgressDone("win"));
    m_Module->SetValueIfHigher("win", 1);
    EXPECT_EQ(m_Module->GetValue("win"), 2) << "a lower value does not replace";
    m_Module->SetValueIfHigher("win", 3);
    EXPECT_TRUE(m_Module->IsProgressDone("win"));
    EXPECT_TRUE(m_Module->IsRewardUnClaim("win"));
    m_Module->ClaimReward("win");
    EXPECT_TRUE(m_Module->IsClaimedReward("win"));
    EXPECT_FALSE(m_Module->IsRewardUnClaim("win"));
    m_Module->SetValue("play", 1);
    EXPECT_EQ(m_Module->GetValue("play"), 1);
    EXPECT_EQ(m_Module->GetConditionValue("play"), 5);
    EXPECT_EQ(m_Module->GetReward("win"), 50);
    EXPECT_EQ(m_Module->GetSkipCost("win"), 10);
    EXPECT_TRUE(m_Module->IsCanSkip("win"));
    EXPECT_FALSE(m_Module->IsCanSkip("play"));
}

TEST_F(DailyMissionTest, ANewDayResetsFromTheChangeHourAcrossMonthsAndYears) {
    struct Case {
        const char* name;
        DateTime lastDay;
        DateTime now;
        bool reset;
    };
    // A day counts as new only when the date has changed and the hour is at least 4, so 03:59 on
    // the next date keeps the progress and 04:00 resets it. Both 1 March 2023 and 29 February 2024
    // are day 60 of their year, so comparing day numbers alone would miss that reset.
    const Case cases[] = {
        {"same day later", At(2023, 6, 1, 5), At(2023, 6, 1, 23, 59), false},
        {"next day before the hour", At(2023, 6, 1, 12), At(2023, 6, 2, 3, 59), false},
        {"next day at the hour", At(2023, 6, 1, 12), At(2023, 6, 2, 4), true},
        {"new year's day at the hour", At(2023, 12, 31, 12), At(2024, 1, 1, 4), true},
        {"new year's day before the hour", At(2023, 12, 31, 12), At(2024, 1, 1, 3), false},
        // The same day of the year a year later is still another day.
        {"a year later, same day of year", At(2023, 3, 1, 12), At(2024, 2, 29, 12), true},
        {"exactly a year later", At(2022, 6, 1, 12), At(2023, 6, 1, 12), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the progress and the day stored by the case before. The module is then rebuilt
        // under the case's own date, so nothing it held in memory carries over either.
        Platform::Preferences::Shared()->DeleteAll();
        m_Now = c.lastDay;
        Make();
        m_Module->SetValue("win", 2);
        ASSERT_EQ(m_Module->GetValue("win"), 2);
        m_Now = c.now;
        // Reading a value is enough to bring about the reset; no other call is made after the
        // clock moves.
        EXPECT_EQ(m_Module->GetValue("win"), c.reset ? 0 : 2);
        const auto stored = DateTime::ParseIso(m_Data->GetString("MissionsDay", ""));
        ASSERT_TRUE(stored.has_value());
        // A reset moves the stored day to today. Without one it stays, so 03:00 on new year's day
        // still shows 31 December.
        EXPECT_EQ(stored->Date(), (c.reset ? c.now : c.lastDay).Date()) << "the last reset day";
    }
}

// The second module is built at 20:00 on the same day and finds the 4 again. The third is built at
// 04:00 on the next day and starts from 0.
TEST_F(DailyMissionTest, ProgressIsKeptInTheStoreAcrossRunsOfTheSameDay) {
    m_Module->AddValue("play", 4);
    m_Module->SaveData();
    m_Now = At(2023, 6, 1, 20);
    Make();
    EXPECT_EQ(m_Module->GetValue("play"), 4);
    m_Now = At(2023, 6, 2, 4);
    Make();
    EXPECT_EQ(m_Module->GetValue("play"), 0);
}

// Tries every writing call first, then every reading one: numbers come back as 0 and questions as
// false.
TEST_F(DailyMissionTest, AMissionKeyWithoutAConfigurationLogsAndGivesTheDefaults) {
    m_Module->AddValue("nope", 5);
    m_Module->SetValue("nope", 5);
    m_Module->SetValueIfHigher("nope", 5);
    m_Module->ClaimReward("nope");
    EXPECT_EQ(m_Module->GetValue("nope"), 0);
    EXPECT_EQ(m_Module->GetConditionValue("nope"), 0);
    EXPECT_FALSE(m_Module->IsProgressDone("nope"));
    EXPECT_FALSE(m_Module->IsClaimedReward("nope"));
    EXPECT_FALSE(m_Module->IsRewardUnClaim("nope"));
    EXPECT_EQ(m_Module->GetReward("nope"), 0);
    EXPECT_EQ(m_Module->GetSkipCost("nope"), 0);
    EXPECT_FALSE(m_Module->IsCanSkip("nope"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no mission \"nope\" is configured"));
    // Saving first makes the stored text show the module's map, so an entry added by one of the
    // writes would be found.
    m_Module->SaveData();
    EXPECT_EQ(m_Data->GetString("Missions", "").find("nope"), std::string::npos) << "nothing was added for it";
}

TEST_F(DailyMissionTest, AMissionConfiguredAfterTheMapWasStoredStartsToday) {
    m_Module->SaveData();
    // The stored map comes from a configuration without "collect", and the new module has to
    // accept progress for it all the same.
    m_Module = std::make_unique<DailyMissionModule>("Missions", "MissionsDay", 4, m_Data, [this] { return m_Now; });
    m_Module->SetConfig({{"win", 3, true, 50, 10}, {"collect", 2, false, 5, 0}});
    m_Module->AddValue("collect", 2);
    EXPECT_TRUE(m_Module->IsProgressDone("collect"));
}

TEST_F(DailyMissionTest, SecondsUntilTheNextFourOClock) {
    struct Case {
        DateTime now;
        std::uint32_t seconds;
    };
    // At 03:30 there are 30 minutes left, or 1800 seconds. At exactly 04:00 the answer is a full
    // day, 86400, and not 0. From 23:00 on 31 December the 5 hours run across the change of year.
    const Case cases[] = {
        {At(2023, 6, 1, 3, 30), 30u * 60u},
        {At(2023, 6, 1, 4, 0), 24u * 3600u},
        {At(2023, 12, 31, 23, 0), 5u * 3600u},
        {At(2023, 6, 1, 0, 0), 4u * 3600u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        m_Now = c.now;
        EXPECT_EQ(m_Module->GetSecondsRemainTime(), c.seconds);
    }
}

}  // namespace
