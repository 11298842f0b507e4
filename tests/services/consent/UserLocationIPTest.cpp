// The IP-location service against a real local server: a readable answer and its region, the
// answers that are not a location, failures that keep the earlier answer, the region table and
// the endpoint it accepts.

#include <gmock/gmock.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/ServiceHttpFixture.h"
#include "framework/storage/IJsonService.h"
#include "platform/scene/RunSettings.h"
#include "services/consent/UserLocationIP.h"

namespace {

using ZEQ::UserLocationIP;

// Gives each test a service bound to a URL of its choice and a way to run one lookup to its end.
// The path in the URL selects what the local server answers, so a test picks its scenario there
// and then reads the service's getters and the log.
class UserLocationTest : public servicetest::ServiceHttpTest {
protected:
    // Each call builds a new service with its own JSON module, so a service starts without an
    // answer and shares no stored location with one made earlier in the same test.
    std::unique_ptr<UserLocationIP> Service(const std::string& url) {
        return std::make_unique<UserLocationIP>(*m_Host, std::make_shared<ZEQ::JsonDotNetModule>(), url);
    }
    // Requests once and returns what the callback got.
    bool Request(UserLocationIP& service) {
        // A list instead of a single flag: a callback that ran twice would leave two entries,
        // where a flag would just be overwritten.
        std::vector<bool> results;
        // The lambda refers to a local list, so the callback has to be finished before this method
        // returns.
        service.RequestInfo([&results](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(FramesUntil([&] { return !results.empty(); }));
        Settle();
        // Checked after settling, so that a second, later callback would still be counted.
        EXPECT_EQ(results.size(), 1u);
        // Calling front() on an empty list is undefined, hence the emptiness test first. A
        // callback that never came therefore reads as false, on top of the failed expectation
        // above.
        return !results.empty() && results.front();
    }
};

TEST_F(UserLocationTest, AReadableAnswerIsStoredWithItsRegion) {
    auto service = Service(m_Server.Url("/geo/de/json/"));
    // Before a lookup the region is an empty string, and an unknown region does not count as GDPR
    // here.
    EXPECT_FALSE(service->IsHasInfo());
    EXPECT_EQ(service->GetRegion(), "");
    EXPECT_FALSE(service->IsRegionGDPR());
    ASSERT_TRUE(Request(*service));
    EXPECT_TRUE(service->IsHasInfo());
    EXPECT_EQ(service->GetAddressInfo(), "203.0.113.7");
    EXPECT_EQ(service->GetCountryCode(), "DE");
    EXPECT_EQ(service->GetCountryName(), "Germany");
    // DE stands in both the "gdpr" and the "europe" lists of the region table; the earlier list
    // wins.
    EXPECT_EQ(service->GetRegion(), "gdpr");
    EXPECT_TRUE(service->IsRegionGDPR());
    // The getters above read the stored answer. If one of them asked the server again, the count
    // would exceed 1.
    EXPECT_EQ(HitsOf("/geo/de/json/"), 1);
}

TEST_F(UserLocationTest, MembersAreMatchedWithoutRegardToCase) {
    auto service = Service(m_Server.Url("/geo/no/json/"));
    ASSERT_TRUE(Request(*service));
    EXPECT_EQ(service->GetAddressInfo(), "198.51.100.2");
    // The code is stored exactly as sent, in lower case. Case is ignored when the region is looked
    // up, so "no" gives "europe" just as "NO" does.
    EXPECT_EQ(service->GetCountryCode(), "no");
    EXPECT_EQ(service->GetCountryName(), "Norway");
    EXPECT_EQ(service->GetRegion(), "europe");
    EXPECT_FALSE(service->IsRegionGDPR());
}

TEST_F(UserLocationTest, AFailedLookupReportsFalseAndKeepsTheEarlierAnswer) {
    struct Case {
        std::string url;
        std::string logged;
    };
    // The first three bodies arrive but cannot be used as a location, the fourth fails by status,
    // and the last has no server to answer. That last case has no status to expect, so just the
    // fixed start of the message is compared.
    const std::vector<Case> cases{
        {m_Server.Url("/geo/letters/json/"), "not a location"},
        {m_Server.Url("/geo/array/json/"), "not a location"},
        {m_Server.Url("/geo/wrongtype/json/"), "not a location"},
        {m_Server.Url("/geo/broken/json/"), "Error get location info: HTTP 500"},
        {Unreachable("/json/"), "Error get location info: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Three cases expect the same text, so without clearing, a message from an earlier case
        // could satisfy a later one.
        m_Log->Clear();
        auto fresh = Service(c.url);
        EXPECT_FALSE(Request(*fresh));
        EXPECT_FALSE(fresh->IsHasInfo());
        EXPECT_EQ(fresh->GetCountryCode(), "");
        // Either severity is accepted; the test pins the wording and not the level.
        EXPECT_TRUE(m_Log->Contains(Engine::LogSeverity::Warning, c.logged) ||
                    m_Log->Contains(Engine::LogSeverity::Error, c.logged))
            << c.logged;
    }
}

TEST(LocationAnswer, IsReadAsTheRecordOrRefusedWithTheReason) {
    struct Case {
        std::string body;
        // An empty optional means refused, which keeps it apart from a record that was read but
        // has empty fields.
        std::optional<std::vector<std::string>> info;  // ip, code, name, region when read
        std::string error;                             // a part of the reason when refused
    };
    using Info = std::vector<std::string>;
    // Missing and null members become empty strings, and unknown members are skipped even when
    // nested. A member of the wrong type refuses the whole body, as does 1e400, which overflows a
    // double although no location field uses it. The region here is the body's own "BE", not the
    // "gdpr" that the table gives for DE.
    const std::vector<Case> cases{
        {R"({"ipAddress":"192.0.2.1","countryCode":"DE","countryName":"Germany","region":"BE"})",
         Info{"192.0.2.1", "DE", "Germany", "BE"}, ""},
        {R"( {"COUNTRYCODE":"no","other":[1,{"deep":true}]} )", Info{"", "no", "", ""}, ""},
        {R"({"countryCode":null,"countryName":"X"})", Info{"", "", "X", ""}, ""},
        {"", std::nullopt, "empty"},
        {"countryCode=US", std::nullopt, "not JSON"},
        {R"({"countryCode":"US")", std::nullopt, "not JSON"},
        {R"({"a":1e400})", std::nullopt, "not JSON"},
        {R"(["DE"])", std::nullopt, "expected an object"},
        {R"({"countryCode":49})", std::nullopt, "countryCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        const auto info = UserLocationIP::ParseLocation(c.body, error);
        if (!c.info) {
            EXPECT_FALSE(info);
            EXPECT_THAT(error, ::testing::HasSubstr(c.error));
            continue;
        }
        // Stops the test here on a refusal, because the next line dereferences the optional.
        ASSERT_TRUE(info) << error;
        EXPECT_EQ((Info{info->ipAddress, info->countryCode, info->countryName, info->region}), *c.info);
    }
}

TEST_F(UserLocationTest, AFailureAfterAGoodAnswerKeepsIt) {
    // An endpoint that answers well once and then fails: a status, then a body that is not JSON.
    httptest::LocalServer flaky;
    // The handler keeps its own share of the counter. Locals are destroyed in reverse order, so
    // this pointer goes before the server does, and the captured copy keeps the counter alive for
    // it. It is atomic because requests may be handled on another thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    flaky.Routes().Get("/json/", [calls](const httplib::Request&, httplib::Response& answer) {
        const int call = (*calls)++;
        if (call == 0) {
            answer.set_content(R"({"ipAddress":"192.0.2.1","countryCode":"FR","countryName":"France"})",
                               "application/json");
        } else if (call == 1) {
            // The body is a well-formed location for US, so the status alone has to refuse it. If
            // the body were read anyway, the country would change from FR to US below.
            answer.status = 503;
            answer.set_content(R"({"countryCode":"US"})", "application/json");
        } else {
            answer.set_content("countryCode=US", "text/plain");
        }
    });
    flaky.Start();
    auto service = Service(flaky.Url("/json/"));
    ASSERT_TRUE(Request(*service));
    // Round 0 meets the 503 and round 1 the plain text, so both kinds of failure are tried against
    // the same stored answer.
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure);
        EXPECT_FALSE(Request(*service));
        EXPECT_TRUE(service->IsHasInfo());
        EXPECT_EQ(service->GetCountryCode(), "FR");
        EXPECT_EQ(service->GetAddressInfo(), "192.0.2.1");
        EXPECT_EQ(service->GetRegion(), "gdpr");
    }
    // Three requests made exactly three hits, so a failed lookup is not retried behind the
    // caller's back.
    EXPECT_EQ(calls->load(), 3);
    // Closes the connection the client keeps, so this server stops without waiting for it.
    Platform::Http::Client::Instance().Reset();
}

TEST_F(UserLocationTest, ASlowLookupEndsWithTheClientsTimeOut) {
    // The limit belongs to the shared client and not to the service, so it is set there before the
    // request goes out.
    Platform::Http::Client::Instance().SetTimeout(std::chrono::milliseconds(200));
    auto service = Service(m_Server.Url("/slow"));
    EXPECT_FALSE(Request(*service));
    EXPECT_FALSE(service->IsHasInfo());
    EXPECT_TRUE(m_Log->Contains(Engine::LogSeverity::Error, "timed out"));
}

// No request is made: the lookup needs just the code, and the URL serves to construct the service.
TEST_F(UserLocationTest, CountryCodesMapToTheFirstRegionListingThem) {
    auto service = Service(m_Server.Url("/geo/de/json/"));
    struct Case {
        std::string code;
        std::string region;
    };
    // Mixed case is accepted, while an unknown code, an empty one or one of the wrong length gives
    // an empty region instead of an error.
    const std::vector<Case> cases{
        {"DE", "gdpr"},           {"de", "gdpr"},          {"Gb", "gdpr"},          {"CH", "gdpr"},
        {"NO", "europe"},         {"AM", "europe"},        {"GE", "europe"},        {"VA", "europe"},
        {"NA", "oceania"},        {"AU", "oceania"},       {"NG", "africa"},        {"ZA", "africa"},
        {"JP", "asia"},           {"RU", "asia"},          {"TR", "asia"},          {"GD", "north america"},
        {"US", "north america"},  {"MX", "north america"}, {"BR", "south america"}, {"FK", "south america"},
        {"SA", "middle east"},    {"IL", "middle east"},   {"XX", ""},              {"", ""},
        {"D", ""},                {"DEU", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(service->RegionOf(c.code), c.region);
    }
}

TEST_F(UserLocationTest, TheRegionTableKeepsItsOrderAndEntries) {
    const auto& table = UserLocationIP::CountryRegionDB();
    std::vector<std::string> names;
    std::size_t entries = 0;
    for (const auto& region : table) {
        names.push_back(region.name);
        entries += region.codes.size();
        for (const std::string& code : region.codes) {
            SCOPED_TRACE(region.name + " " + code);
            // Must stop the test on failure, since the next check indexes both characters.
            ASSERT_EQ(code.size(), 2u);
            // The cast is needed because std::islower is undefined for negative values, which a
            // plain char can hold. Entries stay in lower case although callers may ask with "DE"
            // or "Gb".
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(code[0])) &&
                        std::islower(static_cast<unsigned char>(code[1])));
        }
    }
    EXPECT_THAT(names, ::testing::ElementsAre("gdpr", "europe", "oceania", "africa", "asia", "north america",
                                              "south america", "middle east"));
    // The total counts listings, not countries: 29 + 43 + 15 + 53 + 37 + 30 + 15 + 13 = 235, with
    // the 29 "gdpr" codes listed again under "europe".
    EXPECT_EQ(entries, 235u);
    std::vector<std::size_t> sizes;
    for (const auto& region : table) sizes.push_back(region.codes.size());
    EXPECT_THAT(sizes, ::testing::ElementsAre(29u, 43u, 15u, 53u, 37u, 30u, 15u, 13u));
    // Every "gdpr" country is also in "europe".
    for (const std::string& code : table[0].codes) EXPECT_EQ(table[1].codes.count(code), 1u) << code;
}

TEST_F(UserLocationTest, InsideTheEditorTheRegionCountsAsGdpr) {
    auto service = Service(m_Server.Url("/geo/no/json/"));
    ASSERT_TRUE(Request(*service));
    EXPECT_FALSE(service->IsRegionGDPR());
    // The mode changes after the answer is stored, which shows that the GDPR question is decided
    // at each call. The stored region itself stays "europe".
    Engine::Application::SetMode(Engine::RunMode::Editor);
    EXPECT_TRUE(service->IsRegionGDPR());
    EXPECT_EQ(service->GetRegion(), "europe");
}

TEST_F(UserLocationTest, OnlyHttpEndpointsWithAHostAreTaken) {
    // Covers an empty string, two other schemes, a missing scheme and a missing host. A rejected
    // URL is replaced by the built-in endpoint, so construction still succeeds.
    for (const char* bad : {"", "file:///etc/passwd", "ftp://127.0.0.1/json/", "127.0.0.1/json/", "http:///json/"}) {
        SCOPED_TRACE(bad);
        auto service = Service(bad);
        EXPECT_EQ(service->RequestURL(), UserLocationIP::REQUEST_INFO_URL);
    }
    const std::string good = m_Server.Url("/geo/de/json/");
    EXPECT_EQ(Service(good)->RequestURL(), good);
    const std::string builtIn = UserLocationIP::REQUEST_INFO_URL;
    // "/json/" is six characters long, so this compares the end of the built-in address with the
    // path ending the other tests use.
    EXPECT_EQ(builtIn.substr(builtIn.size() - 6), "/json/");
}

}  // namespace
