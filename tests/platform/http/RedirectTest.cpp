// Redirects: not followed unless a request allows them, then at most as many as it allows, and
// only to http(s) addresses.
#include <gmock/gmock.h>

#include <chrono>
#include <string>

#include "platform/http/Client.h"
#include "support/LocalServer.h"
#include "support/TestSupport.h"

namespace {

namespace Http = Platform::Http;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test runs a real client against a server in the same process, and the server's hit list
// shows which redirects were taken.
class RedirectTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // /hop/N answers with a redirect to /hop/N-1; /hop/0 with the body.
        m_Server.Routes().Get(R"(/hop/(\d+))", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            // The route pattern admits nothing but digits here, so the conversion meets no other
            // text. /hop/2 leads to /hop/1, then /hop/0, which is two redirects before the body.
            const int left = std::stoi(request.matches[1].str());
            if (left == 0) {
                answer.set_content("a,b\n1,2\n", "text/csv");
                return;
            }
            answer.status = 307;
            answer.set_header("Location", "/hop/" + std::to_string(left - 1));
        });
        m_Server.Routes().Get("/elsewhere", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            answer.status = 302;
            answer.set_header("Location", "file:///etc/passwd");
        });
        m_Server.Start();
    }

    void TearDown() override {
        // The base fixture is torn down while the server still runs; the server stops last.
        EngineTest::TearDown();
        m_Server.Stop();
    }

    std::shared_ptr<Http::Request> Fetch(const std::string& path, int maxRedirects) {
        Http::RequestOptions options;
        options.maxRedirects = maxRedirects;
        auto request = m_Client.Get(m_Server.Url(path), {}, options);
        // The client makes progress through Poll, so the wait has to keep calling it. The deadline
        // turns a request that never finishes into failed expectations instead of a hanging test
        // run; in that case the request is returned unfinished.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) m_Client.Poll();
        return request;
    }

    httptest::LocalServer m_Server;
    Http::Client m_Client;
};

TEST_F(RedirectTest, ARedirectComesBackAsItIsByDefault) {
    const auto request = Fetch("/hop/1", 0);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->StatusCode(), 307);
    // A single hit proves that /hop/0 was not asked for behind the caller's back.
    EXPECT_THAT(m_Server.Hits(), ElementsAre("/hop/1"));
}

TEST_F(RedirectTest, AllowedRedirectsAreFollowedToTheAnswer) {
    const auto request = Fetch("/hop/5", 5);
    ASSERT_TRUE(request->GetResponse().Succeeded()) << request->Error();
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Body(), "a,b\n1,2\n");
    // Five redirects, from /hop/5 down to /hop/1, plus the final answer of /hop/0 make six
    // requests.
    EXPECT_EQ(m_Server.Hits().size(), 6u);
}

TEST_F(RedirectTest, OneRedirectTooManyIsANetworkErrorWithoutABody) {
    // The body lies six redirects away and five are allowed, so the chain ends at the redirect
    // that /hop/1 answers with.
    const auto request = Fetch("/hop/6", 5);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Kind(), Http::ErrorKind::Transfer);
    EXPECT_THAT(request->Error(), HasSubstr("redirect"));
    EXPECT_TRUE(request->Body().empty());
    EXPECT_EQ(m_Server.Hits().size(), 6u);  // the sixth redirect is never taken
}

TEST_F(RedirectTest, ARedirectAwayFromHttpIsRefused) {
    // Five redirects are allowed and one is needed, so the count cannot be the reason for the
    // refusal; the file address is.
    const auto request = Fetch("/elsewhere", 5);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_TRUE(request->Body().empty());
}

}  // namespace
