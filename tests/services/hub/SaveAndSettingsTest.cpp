// What the hub keeps between runs: "ServiceData" written on pause and quit and read back by
// the next run, and the "ServerUrl" override it reads at wake-up.

#include <gmock/gmock.h>

#include <optional>

#include "support/HubFixture.h"
#include "framework/Pool.h"
#include "services/time/TimeServerSettings.h"

namespace hubtest {
namespace {

using ZEQ::ServicesController;

class SaveTest : public HubTest {};

TEST_F(SaveTest, ServiceDataSurvivesPauseAndIsReadByTheNextRun) {
    ServicesController* hub = Scene();
    Frames(1);
    EXPECT_TRUE(hub->IsNewInstall());
    // Stands for a value an earlier version of the app stored: the hub writes back what it holds.
    auto record = ZEQ::Pool::Get<ZEQ::ServiceData>();
    ASSERT_EQ(record, hub->GetServiceData());
    record->isInterFallbackForReward = true;
    record->timeCheckType = ZEQ::TimeCheckType::Mix;
    // Pausing is what triggers the save; nothing in the test calls it directly.
    world().Pause(true);
    // Read from the durable copy, which is what outlives the process. The check type is stored as
    // its number, 2 for Mix.
    EXPECT_EQ(DurableSecureString(m_Store, "ServiceData"), R"({"isInterFallbackForReward":true,"timeCheckType":2})");

    // Called without false this time, so the saved data is carried into the next run.
    NextRun();
    hub = Scene();
    EXPECT_TRUE(hub->GetServiceData()->isInterFallbackForReward);
    EXPECT_EQ(hub->GetServiceData()->timeCheckType, ZEQ::TimeCheckType::Mix);
    EXPECT_EQ(ZEQ::Pool::Get<ZEQ::ServiceData>(), hub->GetServiceData());
    EXPECT_EQ(m_Factory->timeServer->CheckType(), ZEQ::TimeCheckType::Mix) << "the check type is handed on at wake-up";
    EXPECT_FALSE(hub->IsNewInstall()) << "the first-run flag was made durable with the save";
}

TEST_F(SaveTest, PauseAndQuitSaveAndFlushResumeDoesNot) {
    for (const auto& c : LifecycleSteps()) {
        SCOPED_TRACE(c.name);
        // Starts with nothing stored, so durable data found afterwards was written by this step
        // alone.
        NextRun(false);
        Scene();
        Frames(1);
        // Cleared after the first frame so that start-up reads and writes do not mix with those of
        // the step.
        m_Bindings.clear();
        c.step();
        // The record is written, then the plain store and the secure store are flushed.
        const Journal save = {"secure.SetString:ServiceData", "plain.Save", "secure.Save"};
        EXPECT_EQ(m_Bindings == save, c.saved) << ::testing::PrintToString(m_Bindings);
        EXPECT_EQ(DurableSecureString(m_Store, "ServiceData").has_value(), c.saved)
            << "an unchanged record is written all the same";
        // The flag is set in memory at start-up but becomes durable only when the plain store is
        // flushed, so after a resume it is still absent.
        EXPECT_EQ(m_Store->Durable().count("ServiceFirstTime"), c.saved ? 1u : 0u);
    }
}

struct UrlCase {
    // No value means the key is never written, a different case from storing an empty string.
    std::optional<std::string> stored;
    bool used;  // else the built-in address is used
    bool warned;
};
// Found by the test library through the argument's namespace, so a failing case shows its address,
// or "(absent)".
inline void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << (c.stored ? ::testing::PrintToString(*c.stored) : std::string("(absent)"));
}


class ServerUrlTest : public HubTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(ServerUrlTest, AStoredAddressOverridesTheBuiltInOneWhenItCanBeFetched) {
    const UrlCase& c = GetParam();
    // Written through a secure store of its own before the scene exists, because the hub reads the
    // address as it wakes up.
    if (c.stored) ZEQ::SecurePlayerPrefsModule(std::make_shared<ZEQ::JsonDotNetModule>()).SetString("ServerUrl", *c.stored);
    Scene();
    // The stored value is dereferenced only when the row says it is used, and those rows all hold
    // one.
    EXPECT_EQ(m_Factory->timeServer->ServerURL(), c.used ? *c.stored : std::string(ZEQ::TimeServerSettings::REQUEST_URL));
    EXPECT_EQ(Logged(Engine::LogSeverity::Warning, "\"ServerUrl\" is not an http or https address"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerUrlTest,
    ::testing::Values(UrlCase{std::nullopt, false, false},
                      UrlCase{"", false, false},  // an empty secure value reads as absent
                      UrlCase{"http://time.example.org/helper/get_time_utc", true, false},
                      UrlCase{"HTTPS://time.example.org:8443/helper/get_time_utc", true, false},
                      UrlCase{"http://10.0.2.2:8080/helper/get_time_utc", true, false},
                      UrlCase{"http://[::1]:8080/helper/get_time_utc", true, false},
                      UrlCase{"ftp://time.example.org/helper/get_time_utc", false, true},
                      UrlCase{"time.example.org/helper/get_time_utc", false, true},
                      UrlCase{"http://", false, true}, UrlCase{"http:///helper/get_time_utc", false, true},
                      UrlCase{"http://:8080/helper", false, true}, UrlCase{"https://user@/helper", false, true},
                      UrlCase{"http://[::1/helper", false, true}, UrlCase{"http://time example.org/", false, true},
                      UrlCase{"http://time.example.org/\nX-Injected: 1", false, true},
                      UrlCase{"javascript:alert(1)", false, true}));

}  // namespace
}  // namespace hubtest
