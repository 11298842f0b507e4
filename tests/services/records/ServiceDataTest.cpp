/*
 * Checks how a ServiceData record travels through JSON and the two preference services: its
 * defaults, its exact text, round trips, loose matching of member names and the fallback for text
 * that cannot be read. The plain and the secure service write into the same m_Store, which lets a
 * test look at the raw entries or empty both at once. Reads are given a default that differs from
 * the expected record wherever a silent fallback could otherwise pass as success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "framework/storage/PlayerPrefsModule.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/records/ServiceData.h"
#include "support/StoreFixture.h"

namespace {

using ZEQ::ServiceData;
using ZEQ::TimeCheckType;

// The fixed 32-bit type makes casts of unnamed values well defined, such as the 7 used as a
// default below.
static_assert(std::is_same_v<std::underlying_type_t<TimeCheckType>, std::int32_t>);

class ServiceDataTest : public testsupport::MemoryStoreTest {};

TEST_F(ServiceDataTest, ANewRecordIsOfflineWithoutFallback) {
    const ServiceData fresh;
    EXPECT_FALSE(fresh.isInterFallbackForReward);
    EXPECT_EQ(fresh.timeCheckType, TimeCheckType::AllOffline);
    // These numbers are what gets stored, so reordering the enumerators would make saved records
    // read back as another type.
    EXPECT_EQ(static_cast<int>(TimeCheckType::AllOffline), 0);
    EXPECT_EQ(static_cast<int>(TimeCheckType::AllOnline), 1);
    EXPECT_EQ(static_cast<int>(TimeCheckType::Mix), 2);
    EXPECT_EQ(m_Json->ToJson(fresh), R"({"isInterFallbackForReward":false,"timeCheckType":0})");
}

TEST_F(ServiceDataTest, BothFieldsSurviveEachStore) {
    struct Case {
        const char* name;
        ZEQ::IDataService* store;
    };
    const Case stores[] = {{"plain", &m_Plain}, {"secure", &m_Secure}};
    for (const auto& s : stores) {
        ServiceData written;
        written.isInterFallbackForReward = true;
        // Written as a raw number and read back by name, which ties 2 to Mix in both directions.
        written.timeCheckType = static_cast<TimeCheckType>(2);
        s.store->SetObject("ServiceData", written);

        const ServiceData back = s.store->GetObject("ServiceData", ServiceData{});
        EXPECT_TRUE(back.isInterFallbackForReward) << s.name;
        EXPECT_EQ(back.timeCheckType, TimeCheckType::Mix) << s.name;
        EXPECT_EQ(static_cast<int>(back.timeCheckType), 2) << s.name;
    }
    // The plain entry is the record's text as stored; the secure one is under a digested name.
    EXPECT_EQ(m_Store->GetString("ServiceData", ""), R"({"isInterFallbackForReward":true,"timeCheckType":2})");
    // The secure service stores under a derived key, so both entries fit in one store although
    // both were written as "ServiceData".
    EXPECT_TRUE(m_Store->HasKey(ZEQ::SecurityPlayerPrefs::StoredKey("ServiceData")));
    EXPECT_EQ(m_Secure.GetString("ServiceData", ""), R"({"isInterFallbackForReward":true,"timeCheckType":2})");
}

TEST_F(ServiceDataTest, EveryCheckTypeRoundTripsWithEitherFallback) {
    for (const auto type : {TimeCheckType::AllOffline, TimeCheckType::AllOnline, TimeCheckType::Mix}) {
        for (const bool fallback : {false, true}) {
            m_Secure.SetObject("ServiceData", ServiceData{fallback, type});
            // The default differs in both fields, so a read that fell back would show.
            const ServiceData back = m_Secure.GetObject("ServiceData", ServiceData{!fallback, static_cast<TimeCheckType>(7)});
            EXPECT_EQ(back.isInterFallbackForReward, fallback) << static_cast<int>(type);
            EXPECT_EQ(back.timeCheckType, type) << static_cast<int>(fallback);
        }
    }
}

TEST_F(ServiceDataTest, MembersAreMatchedWithoutRegardToCase) {
    const struct {
        const char* text;
        bool fallback;
        TimeCheckType type;
    } cases[] = {
        {R"({"ISINTERFALLBACKFORREWARD":true,"TIMECHECKTYPE":1})", true, TimeCheckType::AllOnline},
        {R"({"IsInterFallbackForReward":true,"TimeCheckType":2})", true, TimeCheckType::Mix},
        {R"({"timechecktype":2})", false, TimeCheckType::Mix},
        {R"({"isinterfallbackforreward":true})", true, TimeCheckType::AllOffline},
        // Written by some other version: members out of order, and one this record does not have.
        {R"({"TimeCheckType":1,"adsVersion":3,"isInterFallbackForREWARD":true})", true, TimeCheckType::AllOnline},
    };
    for (const auto& c : cases) {
        // The casts give the braced list one element type; the addresses of two different classes
        // would not deduce.
        for (ZEQ::IDataService* store : {static_cast<ZEQ::IDataService*>(&m_Plain), static_cast<ZEQ::IDataService*>(&m_Secure)}) {
            store->SetString("ServiceData", c.text);
            // The default is the opposite in the fallback field and 7 in the type. For
            // {"timechecktype":2} it carries true, yet false is expected: a member missing from
            // the text takes a new record's value, not the caller's.
            const ServiceData back = store->GetObject("ServiceData", ServiceData{!c.fallback, static_cast<TimeCheckType>(7)});
            EXPECT_EQ(back.isInterFallbackForReward, c.fallback) << c.text;
            EXPECT_EQ(back.timeCheckType, c.type) << c.text;
        }
    }
    // Odd casing, order and unknown members count as readable, so they must not leave the error an
    // unreadable record does.
    EXPECT_FALSE(Logged(Engine::LogSeverity::Error, "ServiceData"));
}

TEST_F(ServiceDataTest, AnUnreadableRecordGivesTheDefault) {
    const char* texts[] = {
        R"({"isInterFallbackForReward":1,"timeCheckType":2})",     // a number for a bool
        R"({"isInterFallbackForReward":true,"timeCheckType":"Mix"})",  // a name for the number
        R"({"isInterFallbackForReward":true,"timeCheckType":1.5})",
        R"([true,2])",
    };
    const ServiceData fallback{true, TimeCheckType::AllOnline};
    for (const char* text : texts) {
        // Store and log are emptied so that the error found below can only come from this text.
        m_Store->DeleteAll();
        m_Log->Clear();
        // Going through the secure service's own SetString means the entry itself is sound and
        // only the JSON inside it is unusable.
        m_Secure.SetString("ServiceData", text);
        // In the first text the type 2 is readable, yet AllOnline is expected: one bad member
        // rejects the whole record, and read values are never mixed with default ones.
        const ServiceData back = m_Secure.GetObject("ServiceData", fallback);
        EXPECT_TRUE(back.isInterFallbackForReward) << text;
        EXPECT_EQ(back.timeCheckType, TimeCheckType::AllOnline) << text;
        EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "ServiceData")) << text;
    }
    // A key that does not exist gives the default as well.
    m_Store->DeleteAll();
    const ServiceData absent = m_Secure.GetObject("ServiceData", fallback);
    EXPECT_TRUE(absent.isInterFallbackForReward);
    EXPECT_EQ(absent.timeCheckType, TimeCheckType::AllOnline);
}

}  // namespace
