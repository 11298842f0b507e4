// The server-time module against a real local server: the three check types over every kind of
// answer, the parsed instant in UTC and local time, the in-flight guard, the client's time-out,
// the period of the automatic requests on the manual clock, and the address it accepts.

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ServiceHttpFixture.h"
#include "framework/storage/IJsonService.h"
#include "platform/datetime/DateTime.h"
#include "services/time/TimeServerModule.h"

namespace {

using namespace std::chrono_literals;
using Platform::DateTime;
using Platform::DateTimeKind;
using ZEQ::TimeCheckType;
using ZEQ::TimeServerModule;

// Drives TimeServerModule with requests that run as routines on m_Host, so they move on only while
// a test runs frames. A typical test builds a module with Module(), starts a request whose results
// Into() collects, runs frames until a result is there, and then looks at the module's state, the
// log through InLog() and the server's count of hits. The HTTP client is a shared instance, so a
// time-out is set on it and not on the module.
class TimeServerTest : public servicetest::ServiceHttpTest {
protected:
    // Each call gives a module that has not asked yet, so no answer held from an earlier case can
    // be mistaken for a new one. It keeps using m_Host, which has to outlive it.
    std::unique_ptr<TimeServerModule> Module(TimeCheckType type, const std::string& url) {
        auto module = std::make_unique<TimeServerModule>(*m_Host, std::make_shared<ZEQ::JsonDotNetModule>());
        module->SetServerURL(url);
        module->SetCheckType(type);
        return module;
    }
    // Callback results, in order.
    std::function<void(bool)> Into(std::vector<bool>& results) {
        // The returned callback refers to the caller's vector, which must therefore exist for as
        // long as frames may still run the request.
        return [&results](bool ok) { results.push_back(ok); };
    }
    // Searching leaves the captured lines in place, so one test can look for several texts in
    // turn.
    bool InLog(const std::string& text) const {
        for (const auto& line : m_Log->Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TimeServerTest, EachCheckTypeReportsEachKindOfAnswer) {
    struct Case {
        TimeCheckType type;
        std::string path;  // empty: a port nobody listens on
        bool reported;
        // Whether the module holds a server time afterwards. This is separate from the reported
        // result: a Mix request that fails reports true but holds nothing.
        bool held;
        int hits;
        std::string logged;
    };
    // The rows follow three rules. AllOffline reports success without contacting the server,
    // AllOnline succeeds only with a usable answer, and Mix reports success either way but holds a
    // time only if the server gave one. An answer that arrives but is not a number counts as a
    // failure just like an HTTP error.
    const std::vector<Case> cases{
        {TimeCheckType::AllOffline, "/time/2020", true, false, 0, ""},
        {TimeCheckType::AllOffline, "", true, false, 0, ""},
        {TimeCheckType::AllOnline, "/time/2020", true, true, 1, "TimeServer: 1577836800"},
        {TimeCheckType::AllOnline, "/time/spaced", true, true, 1, "Time Server now:"},
        {TimeCheckType::AllOnline, "/time/letters", false, false, 1, "error to long"},
        {TimeCheckType::AllOnline, "/time/json", false, false, 1, "error to long"},
        {TimeCheckType::AllOnline, "/time/missing", false, false, 1, "Error get time server: HTTP 404"},
        {TimeCheckType::AllOnline, "/time/broken", false, false, 1, "Error get time server: HTTP 500"},
        {TimeCheckType::AllOnline, "", false, false, 0, "Error get time server: "},
        {TimeCheckType::Mix, "/time/2020", true, true, 1, "Time Server to Local now:"},
        {TimeCheckType::Mix, "/time/letters", true, false, 1, "error to long"},
        {TimeCheckType::Mix, "/time/missing", true, false, 1, "Error get time server: HTTP 404"},
        {TimeCheckType::Mix, "", true, false, 0, "Error get time server: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + (c.path.empty() ? "unreachable" : c.path));
        m_Log->Clear();
        // Several rows use the same path and the count runs on between them, so only the
        // difference belongs to this row.
        const long before = c.path.empty() ? 0 : HitsOf(c.path);
        auto module = Module(c.type, c.path.empty() ? Unreachable("/t") : m_Server.Url(c.path));
        std::vector<bool> results;
        module->RequestTimeNow(Into(results));
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        // Checked after settling, so that a second report from the same request would break the
        // one-element match below.
        Settle();
        EXPECT_THAT(results, ::testing::ElementsAre(c.reported));
        EXPECT_EQ(module->IsHaveTimeNow(), c.held);
        if (!c.path.empty()) {
            EXPECT_EQ(HitsOf(c.path) - before, c.hits);
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(InLog(c.logged)) << c.logged;
        }
        // Every failed request of a type that asks the server is logged; nothing else is.
        const bool failed = c.type != TimeCheckType::AllOffline && !c.held;
        // A failed transfer and an unparsable body log different texts, so either one counts as
        // the failure's log line.
        EXPECT_EQ(InLog("Error get time server: ") || InLog("error to long"), failed);
    }
}

TEST_F(TimeServerTest, AParsedAnswerGivesTheInstantInUtcAndLocalTime) {
    const auto expected = DateTime::FromParts(2020, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    // FromParts can come back empty, so it is checked before the dereferences below.
    ASSERT_TRUE(expected);
    for (const char* path : {"/time/2020", "/time/spaced"}) {
        SCOPED_TRACE(path);
        auto module = Module(TimeCheckType::AllOnline, m_Server.Url(path));
        std::vector<bool> results;
        module->RequestTimeNow(Into(results));
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        ASSERT_TRUE(module->IsHaveTimeNow());
        const DateTime utc = module->GetTimeNow();
        const DateTime local = module->GetTimeNowToLocal();
        EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(utc.Ticks(), expected->Ticks());
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        // Compared with a conversion of the expected instant instead of fixed ticks, so the test
        // holds in any time zone.
        EXPECT_EQ(local.Ticks(), expected->ToLocalTime().Ticks());
        // Converting to Unix seconds takes the zone's offset out again, so the local value still
        // names the same instant.
        EXPECT_EQ(local.ToUnixSeconds(), 1577836800);
    }
}

TEST_F(TimeServerTest, WithoutAnAnswerTheGettersGiveTheDeviceClock) {
    // With Mix the failed request still reports true, so IsHaveTimeNow() is what tells a caller
    // that the time is the device's.
    auto module = Module(TimeCheckType::Mix, Unreachable("/t"));
    std::vector<bool> results;
    module->RequestTimeNow(Into(results));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_TRUE(results.front());
    EXPECT_FALSE(module->IsHaveTimeNow());
    // The device clock moves while the test runs, so the getters are checked against readings
    // taken just before and just after them.
    const DateTime before = DateTime::UtcNow();
    const DateTime utc = module->GetTimeNow();
    const DateTime local = module->GetTimeNowToLocal();
    const DateTime after = DateTime::UtcNow();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_GE(utc.Ticks(), before.Ticks());
    EXPECT_LE(utc.Ticks(), after.Ticks());
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // Local ticks include the zone's offset and cannot be compared with the UTC readings directly;
    // Unix seconds can.
    EXPECT_GE(local.ToUnixSeconds(), before.ToUnixSeconds());
    EXPECT_LE(local.ToUnixSeconds(), after.ToUnixSeconds());
}

TEST_F(TimeServerTest, TheWholeBodyMustBeADecimalNumber) {
    struct Case {
        std::string body;
        std::optional<std::int64_t> seconds;
    };
    // White space around the number and a single sign are accepted; anything else in the body
    // refuses all of it, with no partial result such as 1577836800 from "1577836800abc". Numbers
    // outside the range of dates are refused too, as is the twenty-digit one, which does not even
    // fit in 64 bits.
    const std::vector<Case> cases{
        {"1577836800", 1577836800},
        {" \t1577836800\r\n", 1577836800},
        {"+42", 42},
        {"-42", -42},
        {"0", 0},
        {"253402300799", 253402300799},    // 9999-12-31T23:59:59
        {"-62135596800", -62135596800},    // 0001-01-01T00:00:00
        {"253402300800", std::nullopt},    // past the last date
        {"-62135596801", std::nullopt},    // before the first date
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abcdefghij", std::nullopt},
        {R"({"time":1577836800})", std::nullopt},
        {"1577836800abc", std::nullopt},
        {"15778 36800", std::nullopt},
        {"1577836800.5", std::nullopt},
        {"--42", std::nullopt},
        {"+-42", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.body + "\"");
        EXPECT_EQ(TimeServerModule::ParseUnixSeconds(c.body), c.seconds);
    }
}

TEST_F(TimeServerTest, ARequestInFlightRefusesTheNextAndHidesTheEarlierAnswer) {
    // The first request gives the module an answer to hold, so that there is something for the
    // second request to hide.
    auto module = Module(TimeCheckType::AllOnline, m_Server.Url("/time/2020"));
    std::vector<bool> first;
    module->RequestTimeNow(Into(first));
    ASSERT_TRUE(FramesUntil([&] { return !first.empty(); }));
    ASSERT_TRUE(module->IsHaveTimeNow());
    const DateTime answered = module->GetTimeNowToLocal();

    // Short enough that the request to /slow ends by time-out within the test.
    Platform::Http::Client::Instance().SetTimeout(300ms);
    module->SetServerURL(m_Server.Url("/slow"));
    std::vector<bool> slow;
    std::vector<bool> refused;
    module->RequestTimeNow(Into(slow));
    // Once the server has counted the hit, the request is certainly under way when the next one is
    // made.
    ASSERT_TRUE(FramesUntil([&] { return HitsOf("/slow") == 1; }));
    EXPECT_TRUE(module->IsRequestInFlight());
    // This request is dropped, not queued, and its callback is never called, so a caller must not
    // wait for it.
    module->RequestTimeNow(Into(refused));
    // From the start of a request the device clock stands in for the earlier answer.
    EXPECT_FALSE(module->IsHaveTimeNow());
    // The held answer was the start of 2020, so a value from the device clock has to differ.
    EXPECT_NE(module->GetTimeNowToLocal().Ticks(), answered.Ticks());

    ASSERT_TRUE(FramesUntil([&] { return !slow.empty(); }));
    Settle();
    EXPECT_THAT(slow, ::testing::ElementsAre(false));
    EXPECT_TRUE(refused.empty());
    // A second hit would mean that the refused request had been sent later after all.
    EXPECT_EQ(HitsOf("/slow"), 1);
    // The guard must also be lifted when a request ends in failure, or no later one could start.
    EXPECT_FALSE(module->IsRequestInFlight());
    EXPECT_TRUE(InLog("Error get time server: "));
}

TEST_F(TimeServerTest, ASlowAnswerEndsWithTheClientsTimeOut) {
    Platform::Http::Client::Instance().SetTimeout(200ms);
    for (TimeCheckType type : {TimeCheckType::AllOnline, TimeCheckType::Mix}) {
        SCOPED_TRACE(static_cast<int>(type));
        m_Log->Clear();
        auto module = Module(type, m_Server.Url("/slow"));
        std::vector<bool> results;
        module->RequestTimeNow(Into(results));
        ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
        // A time-out counts like any other failure: AllOnline reports false and Mix still reports
        // true.
        EXPECT_EQ(results.front(), type == TimeCheckType::Mix);
        EXPECT_FALSE(module->IsHaveTimeNow());
        EXPECT_TRUE(InLog("Error get time server: ")) << "no error logged";
        EXPECT_TRUE(InLog("timed out")) << "not the time-out";
    }
}

TEST_F(TimeServerTest, AutomaticRequestsComeOncePerPeriod) {
    struct Case {
        TimeCheckType type;
        std::string path;
        bool reported;
        // AllOffline has 0 here and yet reports once per period, so the schedule runs even when
        // nothing is sent.
        int hitsPerPeriod;
    };
    const std::vector<Case> cases{
        {TimeCheckType::AllOffline, "/time/2020", true, 0},
        {TimeCheckType::AllOnline, "/time/2020", true, 1},
        {TimeCheckType::AllOnline, "/time/missing", false, 1},
        {TimeCheckType::Mix, "/time/broken", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.path);
        const long before = HitsOf(c.path);
        auto module = Module(c.type, m_Server.Url(c.path));
        std::vector<bool> results;
        // This only sets up the schedule; the first report comes from a later frame, never from
        // inside the call.
        module->RequestTimeAuto(60.0f, Into(results));
        EXPECT_TRUE(results.empty()) << "the first request waits for the next frame";
        for (int period = 1; period <= 3; ++period) {
            SCOPED_TRACE(period);
            ASSERT_TRUE(FramesUntil([&] { return static_cast<int>(results.size()) == period; }));
            Settle();
            EXPECT_EQ(static_cast<int>(results.size()), period);
            EXPECT_EQ(results.back(), c.reported);
            // Counts add up over the rounds: after the third period an online row must show 3
            // hits. A failing answer neither stops the schedule nor brings an early retry.
            EXPECT_EQ(HitsOf(c.path) - before, period * c.hitsPerPeriod);
            // Just short of the period nothing more is sent.
            Frames(1, 59.5);
            Settle();
            EXPECT_EQ(static_cast<int>(results.size()), period);
            EXPECT_EQ(HitsOf(c.path) - before, period * c.hitsPerPeriod);
            // Completes the 60 seconds begun by the 59.5 above, so the next round finds a new
            // request due.
            Frames(1, 0.5);
        }
    }
}

TEST_F(TimeServerTest, ASecondScheduleReplacesTheFirst) {
    auto module = Module(TimeCheckType::AllOnline, m_Server.Url("/time/2020"));
    std::vector<bool> first;
    std::vector<bool> second;
    module->RequestTimeAuto(60.0f, Into(first));
    module->RequestTimeAuto(60.0f, Into(second));
    ASSERT_TRUE(FramesUntil([&] { return !second.empty(); }));
    // Moves the clock by a full period, which would also wake the first schedule if it were still
    // alive.
    Frames(1, 60.0);
    ASSERT_TRUE(FramesUntil([&] { return second.size() == 2; }));
    Settle();
    EXPECT_TRUE(first.empty());
    // Two periods with one schedule make 2 hits; with both schedules running there would be more.
    EXPECT_EQ(HitsOf("/time/2020"), 2);
}

TEST_F(TimeServerTest, AStoppedRequestDoesNotBlockTheNext) {
    // Long enough that the time-out does not end the request first; the guard has to be lifted by
    // the stop itself.
    Platform::Http::Client::Instance().SetTimeout(5000ms);
    auto module = Module(TimeCheckType::AllOnline, m_Server.Url("/slow"));
    std::vector<bool> results;
    module->RequestTimeNow(Into(results));
    ASSERT_TRUE(FramesUntil([&] { return HitsOf("/slow") == 1; }));
    // Switching the host off stops its routines, the request's among them.
    m_Host->gameObject()->SetActive(false);
    // A frame of zero length lets the switched-off state take effect without moving the clock.
    Frames(1, 0.0);
    m_Host->gameObject()->SetActive(true);
    EXPECT_FALSE(module->IsRequestInFlight());
    module->SetServerURL(m_Server.Url("/time/2020"));
    module->RequestTimeNow(Into(results));
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    // Both requests report into this vector, so a late result from the stopped one would show as
    // an extra element.
    EXPECT_THAT(results, ::testing::ElementsAre(true));
    EXPECT_EQ(HitsOf("/time/2020"), 1);
}

TEST_F(TimeServerTest, OnlyHttpAddressesWithAHostAreTaken) {
    auto module = std::make_unique<TimeServerModule>(*m_Host, std::make_shared<ZEQ::JsonDotNetModule>());
    // Before any address is set the module already has a built-in one.
    EXPECT_EQ(module->ServerURL(), TimeServerModule::REQUEST_URL);
    const std::string good = m_Server.Url("/time/2020");
    module->SetServerURL(good);
    EXPECT_EQ(module->ServerURL(), good);
    EXPECT_TRUE(InLog("Set server url: " + good));
    // These have another scheme, no scheme, no host or a space in the host. Each is refused and
    // the last good address stays in use.
    for (const char* bad : {"", "file:///etc/passwd", "ftp://127.0.0.1/t", "127.0.0.1/t", "http://", "http://a b/"}) {
        SCOPED_TRACE(bad);
        module->SetServerURL(bad);
        EXPECT_EQ(module->ServerURL(), good);
    }
    // Only the path of the built-in address is checked, so its host can change without touching
    // this test.
    EXPECT_NE(std::string(TimeServerModule::REQUEST_URL).find("/helper/get_time_utc"), std::string::npos);
}

}  // namespace
