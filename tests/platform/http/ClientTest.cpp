// The HTTP client against real servers on 127.0.0.1: answers of every shape, failures of every
// kind, bounded requests, several in flight, callbacks that start, throw or reset, cancelling,
// the process reset and a routine that waits for an answer.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LocalServer.h"
#include "platform/http/Client.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ProcessState.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"
#include "support/Cases.h"

namespace {

namespace Http = Platform::Http;
using namespace std::chrono_literals;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string TIME_BODY = "1766400000";
const std::string JSON_BODY =
    R"({"ipAddress":"203.0.113.7","countryCode":"DE","countryName":"Germany","region":"Hesse"})";
// Twenty-six bytes, which the body-cap cases count on: a cap of 10 refuses this body and a cap of
// 26 just admits it.
const std::string LETTERS_BODY = "abcdefghijklmnopqrstuvwxyz";

// n bytes that are not all alike, so a truncated or shifted body shows.
std::string Pattern(std::size_t n) {
    std::string text(n, 'a');
    // The text repeats every 26 bytes, so Pattern(28) ends in "zab". A body shifted by anything
    // but a multiple of 26 no longer matches.
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Compares field by field with EXPECT, so one run reports each field that differs. The tests use
// it to show that the response handed to a callback equals the one the request keeps; a field
// missing here would go unchecked.
void ExpectSame(const Http::Response& a, const Http::Response& b) {
    EXPECT_EQ(a.url, b.url);
    EXPECT_EQ(a.done, b.done);
    EXPECT_EQ(a.networkError, b.networkError);
    EXPECT_EQ(a.httpError, b.httpError);
    EXPECT_EQ(a.statusCode, b.statusCode);
    EXPECT_EQ(a.errorKind, b.errorKind);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.body, b.body);
}

// GoogleTest builds a new fixture for each test, so the server, its recorded hits and the gate
// counter start fresh. The client does not: m_Client refers to the process-wide instance, and
// settings changed on it live until something resets them.
class HttpTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& routes = m_Server.Routes();
        // Builds a handler for a fixed answer. The handler runs long after this call has returned,
        // so it keeps its own copies of body and status.
        const auto text = [this](std::string body, int status = 200) {
            return [this, body, status](const httplib::Request& request, httplib::Response& answer) {
                // The hit is recorded before the answer is made, so a test can learn that a
                // request has arrived while its answer is still outstanding.
                m_Server.Hit(request.path);
                answer.status = status;
                answer.set_content(body, "text/plain");
            };
        };
        routes.Get("/helper/get_time_utc", text(TIME_BODY));
        routes.Get("/json/", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            answer.set_content(JSON_BODY, "application/json");
        });
        routes.Get("/letters", text(LETTERS_BODY));
        routes.Get("/missing", text("no such page", 404));
        routes.Get("/broken", text("server fault", 500));
        routes.Get("/moved", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            // The target is a live route that answers 200 with TIME_BODY, so a client that
            // followed the redirect would show it in the status, the body and the list of hits.
            answer.status = 302;
            answer.set_header("Location", "/helper/get_time_utc");
            answer.set_content("moved", "text/plain");
        });
        routes.Get("/slow", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            // Two seconds lies between the 300 ms limits that must expire and the 10 s limit that
            // must not. It also leaves the cancelling tests time to act while the request is still
            // open.
            m_Server.Hold(2s);
            answer.set_content("late", "text/plain");
        });
        // A body with its length announced up front.
        routes.Get(R"(/sized/(\d+))", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            answer.set_content(Pattern(std::stoul(request.matches[1].str())), "application/octet-stream");
        });
        // A body of unannounced length, sent in pieces.
        routes.Get(R"(/chunked/(\d+))", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            // The provider below is called after this handler has returned, so the text must
            // outlive it. The shared pointer also lets copies of the lambda share one string
            // instead of duplicating a large body.
            const auto body = std::make_shared<std::string>(Pattern(std::stoul(request.matches[1].str())));
            answer.set_chunked_content_provider("application/octet-stream",
                                                [body](std::size_t offset, httplib::DataSink& sink) {
                                                    // For a body of 20000 bytes the first call sends
                                                    // 16384 from offset 0 and the second sends the
                                                    // remaining 3616 from offset 16384, which reaches
                                                    // the end and calls done().
                                                    const std::size_t piece = std::min<std::size_t>(16384, body->size() - offset);
                                                    // A failed write means the peer has gone, as when
                                                    // the client gives up on a body past its cap;
                                                    // returning false ends the transfer. For an empty
                                                    // body piece is 0, so the write is skipped and
                                                    // done() follows at once.
                                                    if (piece > 0 && !sink.write(body->data() + offset, piece)) return false;
                                                    if (offset + piece == body->size()) sink.done();
                                                    return true;
                                                });
        });
        // Answers "together" only once two requests are inside at the same time.
        routes.Get("/gate", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            std::unique_lock lock(m_GateMutex);
            ++m_GateArrivals;
            m_Gate.notify_all();
            // The wait releases the mutex, which lets the second handler in to raise the count.
            // The count never falls: if requests ran one after the other, the first would time out
            // with "alone" and the second would still find 2 and say "together". The first body is
            // therefore the one that gives a serial client away.
            const bool together = m_Gate.wait_for(lock, 5s, [this] { return m_GateArrivals >= 2; });
            answer.set_content(together ? "together" : "alone", "text/plain");
        });
        // Comes last, so the route table is complete before a request can reach it.
        m_Server.Start();
    }

    void TearDown() override {
        EngineTest::TearDown();
        // Stopping here, while the fixture is still whole, means a handler still waiting at the
        // gate has a live mutex and condition to use.
        m_Server.Stop();
    }

    // Polls `client` until `done` holds. The cap only stops a broken test from hanging.
    static bool PollUntil(Http::Client& client, const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            // Poll comes before the check and the check before the deadline, so a condition met by
            // the last poll still counts as success even when time has run out.
            client.Poll();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    bool PollUntil(const std::function<bool()>& done) { return PollUntil(m_Client, done); }
    bool PollUntilDone(const Http::Request& request) {
        return PollUntil([&request] { return request.IsDone(); });
    }
    bool ServerSaw(const std::string& path) {
        // The local copy gives begin and end the same vector; two separate calls to Hits() could
        // yield iterators into different lists.
        const auto hits = m_Server.Hits();
        return std::find(hits.begin(), hits.end(), path) != hits.end();
    }

    Http::Client& m_Client = Http::Client::Instance();
    std::mutex m_GateMutex;
    std::condition_variable m_Gate;
    // Guarded by m_GateMutex, since handlers on several server threads raise and read it.
    int m_GateArrivals = 0;
    httptest::LocalServer m_Server;  // last: its threads stop before the gate goes
};

// ---------------------------------------------------------------------------------------------
// One GET and what it ends with

struct GetCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    std::string path;
    // May be empty; the test checks before calling it.
    std::function<void(Http::Client&)> setup;  // client settings, before the request
    Http::RequestOptions options;
    bool networkError;
    bool httpError;
    // 0 when no answer came at all. A body past its cap still expects 200, because the status line
    // had arrived before the body was refused.
    int status;
    Http::ErrorKind kind;
    std::string body;
    std::string error;  // for a network error: empty means "any message"
    // Rows are filled by position, so a row that sets surelyArrives has to spell out the scheme as
    // well, as ZeroTimeoutStillBounds does.
    std::string scheme = "http";
    bool surelyArrives = true;  // false: the client may give up before the server sees it
};

using testsupport::PrintTo;

// This helper and the two after it each change one option and leave the others at their defaults,
// so a row tests a single limit.
Http::RequestOptions Timeout(std::chrono::milliseconds timeout) {
    Http::RequestOptions options;
    options.timeout = timeout;
    return options;
}
Http::RequestOptions ConnectTimeout(std::chrono::milliseconds timeout) {
    Http::RequestOptions options;
    options.connectTimeout = timeout;
    return options;
}
Http::RequestOptions BodyCap(std::size_t bytes) {
    Http::RequestOptions options;
    options.maxBodyBytes = bytes;
    return options;
}

// The table is built before any fixture exists, so no port is known yet. Rows hold only paths, and
// the test puts the full address together.
std::vector<GetCase> GetCases() {
    using K = Http::ErrorKind;
    // Paths, bodies and expected messages are all derived from the client's own constant, so the
    // three default-cap rows move with it if it changes.
    const std::size_t mib = Http::Client::DEFAULT_MAX_BODY_BYTES;
    const std::string mibText = std::to_string(mib);
    // The cap rows come in pairs around the limit: 1000 bytes under a cap of 1000 pass, 1001 fail
    // with an empty body, so the cap is inclusive and no partial body is kept. Both announced and
    // chunked bodies are tried because only the first reveals its size in advance. A 302 counts as
    // success, while 404 and 500 are HTTP errors that keep their body. A client timeout of zero
    // must still expire rather than mean no limit.
    return {
        {"BareDecimalNumber", "/helper/get_time_utc", {}, {}, false, false, 200, K::None, TIME_BODY, ""},
        {"JsonObject", "/json/", {}, {}, false, false, 200, K::None, JSON_BODY, ""},
        {"Letters", "/letters", {}, {}, false, false, 200, K::None, LETTERS_BODY, ""},
        {"UpperCaseScheme", "/letters", {}, {}, false, false, 200, K::None, LETTERS_BODY, "", "HTTP"},
        {"NotFoundKeepsItsBody", "/missing", {}, {}, false, true, 404, K::HttpStatus, "no such page", "HTTP 404"},
        {"ServerError", "/broken", {}, {}, false, true, 500, K::HttpStatus, "server fault", "HTTP 500"},
        {"RedirectNotFollowed", "/moved", {}, {}, false, false, 302, K::None, "moved", ""},
        {"SlowAnswerPastRequestTimeout", "/slow", {}, Timeout(300ms), true, false, 0, K::TimedOut, "", ""},
        {"SlowAnswerPastClientTimeout", "/slow", [](Http::Client& c) { c.SetTimeout(300ms); }, {}, true, false, 0,
         K::TimedOut, "", ""},
        {"ZeroTimeoutStillBounds", "/slow", [](Http::Client& c) { c.SetTimeout(0ms); }, {}, true, false, 0,
         K::TimedOut, "", "", "http", false},
        {"RequestTimeoutOverridesClients", "/slow", [](Http::Client& c) { c.SetTimeout(300ms); }, Timeout(10s),
         false, false, 200, K::None, "late", ""},
        {"ConnectTimeoutLeavesASlowAnswerAlone", "/slow", {}, ConnectTimeout(300ms), false, false, 200, K::None,
         "late", ""},
        {"AnnouncedBodyAtTheCap", "/sized/1000", {}, BodyCap(1000), false, false, 200, K::None, Pattern(1000), ""},
        {"AnnouncedBodyPastTheCap", "/sized/1001", {}, BodyCap(1000), true, false, 200, K::TooLarge, "",
         "response body larger than 1000 bytes"},
        {"ChunkedBodyAtTheCap", "/chunked/1000", {}, BodyCap(1000), false, false, 200, K::None, Pattern(1000), ""},
        {"ChunkedBodyPastTheCap", "/chunked/1001", {}, BodyCap(1000), true, false, 200, K::TooLarge, "",
         "response body larger than 1000 bytes"},
        {"ClientBodyCap", "/letters", [](Http::Client& c) { c.SetMaxBodyBytes(10); }, {}, true, false, 200,
         K::TooLarge, "", "response body larger than 10 bytes"},
        {"RequestBodyCapOverridesClients", "/letters", [](Http::Client& c) { c.SetMaxBodyBytes(10); }, BodyCap(26),
         false, false, 200, K::None, LETTERS_BODY, ""},
        {"DefaultCapAdmitsOneMebibyte", "/chunked/" + mibText, {}, {}, false, false, 200, K::None, Pattern(mib), ""},
        {"DefaultCapRefusesMoreChunked", "/chunked/" + std::to_string(mib + 1), {}, {}, true, false, 200,
         K::TooLarge, "", "response body larger than " + mibText + " bytes"},
        {"DefaultCapRefusesMoreAnnounced", "/sized/" + std::to_string(mib + 1), {}, {}, true, false, 200,
         K::TooLarge, "", "response body larger than " + mibText + " bytes"},
    };
}

class HttpGetTest : public HttpTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(HttpGetTest, EndsWithTheServersAnswerOrTheRightFailure) {
    const GetCase& c = GetParam();
    if (c.setup) c.setup(m_Client);
    int calls = 0;
    Http::Response seen;
    // Put together by hand rather than with m_Server.Url so that a row can choose the spelling of
    // the scheme.
    const std::string url = c.scheme + "://127.0.0.1:" + std::to_string(m_Server.Port()) + c.path;
    const auto request = m_Client.Get(
        url,
        [&](const Http::Response& response) {
            ++calls;
            seen = response;
        },
        c.options);
    // Holds however fast the server is: an accepted request is not finished inside Get, only by
    // later polling.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(m_Client.InFlight(), 1u);

    // An ASSERT, since the checks below mean nothing for an unfinished request. It also matters
    // that the callback, which refers to locals of this test, has had its turn before they go.
    ASSERT_TRUE(PollUntilDone(*request)) << "gave up waiting";
    EXPECT_EQ(request->Url(), url);
    EXPECT_EQ(request->IsNetworkError(), c.networkError);
    EXPECT_EQ(request->IsHttpError(), c.httpError);
    EXPECT_EQ(request->Kind(), c.kind) << Http::ErrorKindName(request->Kind()) << ": " << request->Error();
    EXPECT_EQ(request->GetResponse().Succeeded(), !c.networkError && !c.httpError);
    EXPECT_EQ(request->StatusCode(), c.status);
    EXPECT_EQ(request->Body(), c.body);
    // Only a network error without an expected text gets the loose check, as for timeouts. With
    // success the expected text is empty and the error must be empty too; a 404 must read exactly
    // "HTTP 404".
    if (c.networkError && c.error.empty()) {
        EXPECT_FALSE(request->Error().empty());
    } else {
        EXPECT_EQ(request->Error(), c.error);
    }
    EXPECT_EQ(m_Client.InFlight(), 0u);

    EXPECT_EQ(calls, 1);
    ExpectSame(seen, request->GetResponse());
    // One more poll after completion would expose a callback left in the queue.
    m_Client.Poll();
    EXPECT_EQ(calls, 1) << "a callback runs once";
    // One request reached the server: a redirect was not followed, nothing was retried.
    if (c.surelyArrives) {
        EXPECT_THAT(m_Server.Hits(), ElementsAre(c.path));
    } else {
        EXPECT_THAT(m_Server.Hits(), AnyOf(IsEmpty(), ElementsAre(c.path)));
    }
}

// The lambda names each instance after its row, which gives readable names such as
// Answers/HttpGetTest.EndsWithTheServersAnswerOrTheRightFailure/Letters.
INSTANTIATE_TEST_SUITE_P(Answers, HttpGetTest, ::testing::ValuesIn(GetCases()),
                         [](const ::testing::TestParamInfo<GetCase>& param) { return param.param.name; });

// ---------------------------------------------------------------------------------------------
// Failures before any answer

TEST_F(HttpTest, AClosedPortIsANetworkErrorWithCurlsMessage) {
    const int port = httptest::ClosedPort();
    int calls = 0;
    const auto request =
        m_Client.Get("http://127.0.0.1:" + std::to_string(port) + "/helper/get_time_utc",
                     [&](const Http::Response&) { ++calls; });
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Kind(), Http::ErrorKind::Connect) << request->Error();
    EXPECT_EQ(request->StatusCode(), 0);
    // Only the port is looked for, because the rest of the wording belongs to the transfer
    // library. The status stays 0 as no server ever answered.
    EXPECT_THAT(request->Error(), HasSubstr(std::to_string(port)));
    EXPECT_THAT(request->Body(), IsEmpty());
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpTest, AnAddressThatIsNotHttpFailsAtOnceWithoutATransfer) {
    const std::string port = std::to_string(m_Server.Port());
    // Two of these point at the running server without an http scheme. If the client tried them
    // anyway, the check on the server's hits after the loop would show it.
    const std::vector<std::string> refused = {
        "ftp://127.0.0.1:" + port + "/letters", "file:///etc/hostname", "127.0.0.1:" + port + "/letters", "",
        "javascript:alert(1)",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        int calls = 0;
        Http::Response seen;
        const auto request = m_Client.Get(url, [&](const Http::Response& response) {
            ++calls;
            seen = response;
        });
        // Checked before any poll: a refused address is finished when Get returns and never counts
        // as in flight.
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_EQ(request->Kind(), Http::ErrorKind::InvalidUrl);
        EXPECT_THAT(request->Error(), HasSubstr("only http:// and https://"));
        EXPECT_THAT(request->Error(), HasSubstr("\"" + url + "\""));
        EXPECT_EQ(m_Client.InFlight(), 0u);
        EXPECT_EQ(calls, 0) << "the callback waits for the next poll, never inside Get";
        m_Client.Poll();
        EXPECT_EQ(calls, 1);
        ExpectSame(seen, request->GetResponse());
    }
    EXPECT_THAT(m_Server.Hits(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Several requests, and callbacks that act

TEST_F(HttpTest, TwoRequestsInFlightAtOnceBothComplete) {
    const auto first = m_Client.Get(m_Server.Url("/gate"));
    const auto second = m_Client.Get(m_Server.Url("/gate"));
    // Both are counted before the first poll, so starting the second did not wait for the first.
    EXPECT_EQ(m_Client.InFlight(), 2u);
    ASSERT_TRUE(PollUntil([&] { return first->IsDone() && second->IsDone(); }));
    // The server answers "together" only while both are inside it: they ran side by side.
    EXPECT_EQ(first->Body(), "together") << first->Error();
    EXPECT_EQ(second->Body(), "together") << second->Error();
    EXPECT_EQ(m_Client.InFlight(), 0u);
}

TEST_F(HttpTest, ACallbackCanStartAnotherRequest) {
    // Held outside the callback so the loop can watch it. It stays null until the first callback
    // has run, which is why the condition below tests the pointer first.
    std::shared_ptr<Http::Request> next;
    std::vector<std::string> bodies;
    const auto first = m_Client.Get(m_Server.Url("/helper/get_time_utc"), [&](const Http::Response& response) {
        bodies.push_back(response.body);
        next = m_Client.Get(m_Server.Url("/letters"),
                            [&](const Http::Response& inner) { bodies.push_back(inner.body); });
        // One, not two: the request whose callback is running has already left the count.
        EXPECT_EQ(m_Client.InFlight(), 1u);
    });
    ASSERT_TRUE(PollUntil([&] { return next && next->IsDone(); }));
    EXPECT_THAT(bodies, ElementsAre(TIME_BODY, LETTERS_BODY));
    EXPECT_THAT(m_Server.Hits(), ElementsAre("/helper/get_time_utc", "/letters"));
}

TEST_F(HttpTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    int calls = 0;
    const auto throwing =
        m_Client.Get(m_Server.Url("/letters"), [](const Http::Response&) { throw std::runtime_error("boom"); });
    const auto counting = m_Client.Get(m_Server.Url("/json/"), [&](const Http::Response&) { ++calls; });
    // The two may finish in either order, so the test does not depend on which callback runs
    // first. An exception that escaped Poll would end the test here.
    ASSERT_TRUE(PollUntil([&] { return throwing->IsDone() && counting->IsDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Exception, "boom"));
    EXPECT_EQ(throwing->Body(), LETTERS_BODY);
}

TEST_F(HttpTest, AResetFromACallbackDropsTheCallbacksStillToCome) {
    std::vector<std::string> ran;
    const auto slow = m_Client.Get(m_Server.Url("/slow"), [&](const Http::Response&) { ran.push_back("slow"); });
    // Refused addresses make the order certain: both callbacks are already due before the single
    // Poll below. The returned handles are dropped, so the client itself must keep the requests
    // until then.
    m_Client.Get("ftp://a/", [&](const Http::Response&) {
        ran.push_back("first");
        m_Client.Reset();
    });
    m_Client.Get("ftp://b/", [&](const Http::Response&) { ran.push_back("second"); });
    // The first callback resets the client while this poll is still delivering, and the second
    // must not run even though it was due in the same round.
    m_Client.Poll();
    EXPECT_THAT(ran, ElementsAre("first"));
    EXPECT_EQ(slow->Kind(), Http::ErrorKind::Cancelled);
    EXPECT_EQ(m_Client.InFlight(), 0u);
    // Further polls would reveal a callback that was only postponed, either the second one or that
    // of the cancelled slow request.
    for (int i = 0; i < 5; ++i) m_Client.Poll();
    EXPECT_THAT(ran, ElementsAre("first"));
}

// ---------------------------------------------------------------------------------------------
// Cancelling and resetting

TEST_F(HttpTest, CancellingARequestInFlightEndsItAndItsCallbackNeverRuns) {
    int calls = 0;
    const auto request = m_Client.Get(m_Server.Url("/slow"), [&](const Http::Response&) { ++calls; });
    // Waits until the server holds the request, so Cancel meets a transfer that is truly under way
    // and not one still connecting.
    ASSERT_TRUE(PollUntil([&] { return ServerSaw("/slow"); }));
    EXPECT_FALSE(request->IsDone());
    request->Cancel();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Kind(), Http::ErrorKind::Cancelled);
    EXPECT_FALSE(request->Error().empty());
    EXPECT_THAT(request->Body(), IsEmpty());
    EXPECT_EQ(m_Client.InFlight(), 0u);
    for (int i = 0; i < 5; ++i) m_Client.Poll();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, CancellingAFinishedRequestKeepsItsOutcomeAndDropsItsCallback) {
    int calls = 0;
    const auto request = m_Client.Get("file:///etc/hostname", [&](const Http::Response&) { ++calls; });
    ASSERT_TRUE(request->IsDone());  // refused at once; its callback is due at the next poll
    request->Cancel();
    for (int i = 0; i < 5; ++i) m_Client.Poll();
    EXPECT_EQ(calls, 0);
    // Still the original failure: Cancel does not overwrite the outcome of a request that is
    // already done.
    EXPECT_EQ(request->Kind(), Http::ErrorKind::InvalidUrl);
}

TEST_F(HttpTest, AProcessResetCancelsEverythingAndRestoresTheDefaults) {
    // Far above the server's two-second hold, so the slow request is still open when the reset
    // comes and cannot have ended by timing out.
    m_Client.SetTimeout(20s);
    m_Client.SetConnectTimeout(7s);
    m_Client.SetMaxBodyBytes(3);
    int calls = 0;
    const auto slow = m_Client.Get(m_Server.Url("/slow"), [&](const Http::Response&) { ++calls; });
    ASSERT_TRUE(PollUntil([&] { return ServerSaw("/slow"); }));
    // Now there is one request in flight and one finished with its callback pending; the reset has
    // to silence both.
    const auto refused = m_Client.Get("ftp://x/", [&](const Http::Response&) { ++calls; });

    Engine::ResetProcessState();

    EXPECT_EQ(m_Client.InFlight(), 0u);
    EXPECT_TRUE(slow->IsDone());
    EXPECT_EQ(slow->Kind(), Http::ErrorKind::Cancelled);
    for (int i = 0; i < 5; ++i) m_Client.Poll();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_Client.Timeout(), Http::Client::DEFAULT_TIMEOUT);
    EXPECT_EQ(m_Client.ConnectTimeout(), Http::Client::DEFAULT_CONNECT_TIMEOUT);
    EXPECT_EQ(m_Client.MaxBodyBytes(), Http::Client::DEFAULT_MAX_BODY_BYTES);

    // The client works again after the reset.
    const auto after = m_Client.Get(m_Server.Url("/letters"));
    ASSERT_TRUE(PollUntilDone(*after));
    // These 26 bytes would exceed the cap of 3 set above, so the full body also shows that the
    // restored limit is in force.
    EXPECT_EQ(after->Body(), LETTERS_BODY);
}

TEST_F(HttpTest, DestroyingAClientCancelsWhatItHasInFlight) {
    int calls = 0;
    std::shared_ptr<Http::Request> request;
    {
        Http::Client own;
        request = own.Get(m_Server.Url("/slow"), [&](const Http::Response&) { ++calls; });
        // Polls the local client, since polling the shared one would not move this request along.
        // Leaving the block then destroys the client with its transfer open, while the shared
        // pointer keeps the request readable.
        ASSERT_TRUE(PollUntil(own, [&] { return ServerSaw("/slow"); }));
        EXPECT_EQ(own.InFlight(), 1u);
        EXPECT_EQ(m_Client.InFlight(), 0u) << "clients are independent";
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Kind(), Http::ErrorKind::Cancelled);
    request->Cancel();  // the client is gone: nothing to do, nothing to crash
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------------
// Waiting from a routine

class Fetcher : public Engine::Component {};

// The address is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the routine is suspended. The journal is only pointed to and must outlive the
// routine.
Engine::Routine FetchInto(std::string url, std::vector<std::string>* journal) {
    const auto request = Http::Client::Instance().Get(url);
    journal->push_back("sent");
    co_await Http::WaitFor(request);
    // "not done" would show that the wait ended before the answer arrived.
    journal->push_back(request->IsDone() ? request->Body() : "not done");
}

Engine::Routine WaitForNothing(std::vector<std::string>* journal) {
    co_await Http::WaitFor(nullptr);
    journal->push_back("over");
}

TEST_F(HttpTest, ARoutineWaitsForTheAnswerAcrossFrames) {
    auto* host = Engine::World::Instance().CreateObject("Fetcher")->AddComponent<Fetcher>();
    std::vector<std::string> journal;
    const Engine::RoutineId id = host->StartRoutine(FetchInto(m_Server.Url("/helper/get_time_utc"), &journal));
    // The routine runs up to its first wait inside StartRoutine, so the request is already sent
    // before any frame passes.
    EXPECT_THAT(journal, ElementsAre("sent"));
    // Each round polls the client and then runs one frame: the poll lets the request finish, and
    // the frame lets the waiting routine notice and go on.
    ASSERT_TRUE(PollUntil([&] {
        Frames(1);
        return !host->IsRoutineRunning(id);
    }));
    EXPECT_THAT(journal, ElementsAre("sent", TIME_BODY));
}

TEST_F(HttpTest, WaitingForNoRequestEndsAtTheNextFrame) {
    auto* host = Engine::World::Instance().CreateObject("Fetcher")->AddComponent<Fetcher>();
    std::vector<std::string> journal;
    const Engine::RoutineId id = host->StartRoutine(WaitForNothing(&journal));
    // Even with nothing to wait for, the routine is suspended once, so its entry appears only
    // after the next frame.
    EXPECT_THAT(journal, IsEmpty());
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("over"));
    EXPECT_FALSE(host->IsRoutineRunning(id));
}

}  // namespace
