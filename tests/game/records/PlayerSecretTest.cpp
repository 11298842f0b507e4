// The player record: the level number shown, the daily reset of the interstitial count, and its
// stored JSON form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "game/records/PlayerSecret.h"
#include "support/TestSupport.h"

namespace {

using Platform::DateTime;

// Exercises the record with fixed dates, so the daily reset does not depend on when the tests run;
// one test uses the real clock. Day builds a local date and dereferences the result unchecked, so
// its parts must form a valid date. The reset compares the stored day with the day asked about,
// and both reading and increasing the count go through it. The JSON tests then check that the
// stored day and count survive saving and loading, also where local time is not UTC.
DateTime Day(int year, int month, int day, int hour = 0, int minute = 0) {
    return *DateTime::FromParts(year, month, day, hour, minute, 0, Platform::DateTimeKind::Local);
}

class PlayerSecretTest : public testsupport::EngineTest {};

// Level 41 shows as 42. The largest index shows as itself, because adding 1 would overflow a
// signed integer, which is undefined.
TEST_F(PlayerSecretTest, LevelNameIsTheIndexPlusOneAndNeverOverflows) {
    const struct {
        std::int32_t level;
        std::int32_t shown;
    } cases[] = {{0, 1}, {1, 2}, {41, 42}, {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}};
    for (const auto& c : cases) {
        PlayerSecret p;
        p.level = c.level;
        EXPECT_EQ(p.LevelName(), c.shown) << c.level;
    }
}

// Any other day resets the count, earlier or later, so a clock set back also gives 0. The year
// counts too: 14 March 2025 is not 14 March 2026. Within the day the time makes no difference, and
// the 4 stays.
TEST_F(PlayerSecretTest, ANewDateResetsTheCountForwardOrBack) {
    const DateTime today = Day(2026, 3, 14, 15, 30);
    const struct {
        const char* name;
        std::optional<DateTime> stored;  // none: a new record, at the minimum date
        DateTime checkedAt;
        std::int32_t countAfter;
    } cases[] = {
        {"new record", std::nullopt, today, 0},
        {"same day, later time", Day(2026, 3, 14), Day(2026, 3, 14, 23, 59), 4},
        {"same day, first minute", Day(2026, 3, 14), Day(2026, 3, 14, 0, 0), 4},
        {"next day", Day(2026, 3, 13), today, 0},
        {"clock moved back one day", Day(2026, 3, 15), today, 0},
        {"a year later, same calendar day", Day(2025, 3, 14), today, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSecret p;
        p.numberInterShow = 4;
        // Without a stored date the record keeps its default, the minimum date, which matches none
        // of the days used here.
        if (c.stored) p.currentInterShowDate = *c.stored;
        EXPECT_EQ(p.GetNumberInterShow(c.checkedAt), c.countAfter);
        EXPECT_EQ(p.numberInterShow, c.countAfter);
        EXPECT_EQ(p.currentInterShowDate, c.checkedAt.Date()) << "the date kept is the day, without its time";
        EXPECT_EQ(p.currentInterShowDate.TimeOfDay().count(), 0);
    }
}

TEST_F(PlayerSecretTest, IncreaseCountsWithinTheDayAndStartsANewDayFromTheValue) {
    PlayerSecret p;
    // A new record holds the minimum date, so this first call resets the count and then adds 1;
    // the second falls on the same day and makes it 2.
    p.IncreaseNumberInterShow(1, Day(2026, 3, 14, 9));
    p.IncreaseNumberInterShow(1, Day(2026, 3, 14, 21));
    EXPECT_EQ(p.numberInterShow, 2);
    p.IncreaseNumberInterShow(3, Day(2026, 3, 15, 0, 1));
    EXPECT_EQ(p.numberInterShow, 3) << "the old day's count is dropped before adding";
    EXPECT_EQ(p.currentInterShowDate, Day(2026, 3, 15));

    p.numberInterShow = std::numeric_limits<std::int32_t>::max();  // as a stored record may hold
    // The date is unchanged, so nothing is reset and the sum would overflow; the count stays at
    // the maximum instead.
    p.IncreaseNumberInterShow(1, Day(2026, 3, 15, 8));
    EXPECT_EQ(p.numberInterShow, std::numeric_limits<std::int32_t>::max());
}

TEST_F(PlayerSecretTest, WithoutADateTheLocalClockGivesToday) {
    PlayerSecret p;
    p.numberInterShow = 7;
    // The day is read before and after the call, so the test also holds when midnight falls
    // between the two.
    const DateTime before = DateTime::Now().Date();
    p.CheckResetNumberInterShow();
    const DateTime after = DateTime::Now().Date();
    EXPECT_EQ(p.numberInterShow, 0);
    EXPECT_TRUE(p.currentInterShowDate == before || p.currentInterShowDate == after);
    EXPECT_EQ(p.currentInterShowDate.Kind(), Platform::DateTimeKind::Local);

    p.numberInterShow = 7;
    // Kept to tell whether the next call crossed midnight and reset the count before adding.
    const DateTime day = p.currentInterShowDate;
    p.IncreaseNumberInterShow(1);
    EXPECT_EQ(p.numberInterShow, p.currentInterShowDate == day ? 8 : 1) << "7 + 1 the same day, 1 after midnight";
}

TEST_F(PlayerSecretTest, ANewRecordWritesItsFieldsInOrderThenLevelName) {
    // Compares the whole text, so a renamed, reordered or added field fails here. LevelName comes
    // last and is worked out from level, 0 + 1. The minimum date is written without a zone offset.
    EXPECT_EQ(Records::ToJson(PlayerSecret{}),
              R"({"version":0,"isNoAds":false,"highScore":0,"level":0,"levelFirstTime":0,"undoCount":-1,)"
              R"("currentLevelAddOneTube":false,"currentLevelRemoveOneTypeBall":false,"numberInterShow":0,)"
              R"("currentInterShowDate":"0001-01-01T00:00:00","LevelName":1})");
}

// Runs with a fixed zone away from UTC, so a local date really carries an offset.
class PlayerSecretZoneTest : public PlayerSecretTest {
protected:
    // The base set-up runs first and the zone is changed after it; TearDown undoes them in reverse
    // order. The old value is copied into a string because setenv may invalidate the pointer
    // getenv returned.
    void SetUp() override {
        PlayerSecretTest::SetUp();
        if (const char* tz = std::getenv("TZ")) m_Saved = tz;
        // POSIX zone strings count west of UTC as positive, so -05:30 means five and a half hours
        // ahead, seen as +05:30 in the JSON.
        setenv("TZ", "XYZ-05:30", 1);
        // The C library takes up the changed variable for certain only after this call.
        tzset();
    }
    void TearDown() override {
        if (m_Saved)
            setenv("TZ", m_Saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        PlayerSecretTest::TearDown();
    }
    // Empty means TZ was not set at all, in which case it is removed again and not set to an empty
    // string.
    std::optional<std::string> m_Saved;
};

TEST_F(PlayerSecretZoneTest, RoundTripKeepsEveryFieldAndTheLocalDate) {
    PlayerSecret p;
    p.version = 3;
    p.isNoAds = true;
    p.highScore = 1200;
    p.level = 16;
    p.levelFirstTime = 17;
    p.undoCount = 0;
    p.currentLevelAddOneTube = true;
    p.currentLevelRemoveOneTypeBall = true;
    // The record is new, so its date is reset to 1 July and the count becomes 0 + 6. The time
    // 18:45 is cut off, which is why the JSON shows midnight.
    p.IncreaseNumberInterShow(6, Day(2026, 7, 1, 18, 45));

    const std::string text = Records::ToJson(p);
    EXPECT_NE(text.find(R"("currentInterShowDate":"2026-07-01T00:00:00+05:30")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("LevelName":17})"), std::string::npos) << text;

    std::string error;
    auto back = Records::FromJson<PlayerSecret>(text, error);
    ASSERT_TRUE(back) << error;
    // Compares field by field, so a failure covers fields the two text checks above do not look
    // at.
    EXPECT_TRUE(Records::ChangedFields(*back, p).empty()) << Records::ToJson(*back);
    // Equal ticks show that reading the +05:30 offset back did not shift the date.
    EXPECT_EQ(back->currentInterShowDate.Ticks(), p.currentInterShowDate.Ticks());
    EXPECT_EQ(back->GetNumberInterShow(Day(2026, 7, 1, 23)), 6) << "the stored day is still today after loading";
}

TEST_F(PlayerSecretTest, AStoredRecordWithoutUndoCountKeepsTheMarkForNoUndosGranted) {
    std::string error;
    // A field absent from the text keeps its default, here -1 for undoCount. The stored 99 is
    // ignored, and the name shown comes from level, 4 + 1 = 5.
    auto p = Records::FromJson<PlayerSecret>(R"({"level":4,"LevelName":99})", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->undoCount, -1);
    EXPECT_EQ(p->LevelName(), 5) << "LevelName is written, never read";
}

}  // namespace
