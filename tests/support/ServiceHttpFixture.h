#pragma once
// Shared pieces of the server-time and location tests: a host that polls the HTTP client once
// per frame, as the services hub does, and a local server with one route per kind of answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/LocalServer.h"
#include "platform/http/Client.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/TestSupport.h"

namespace servicetest {

using namespace std::chrono_literals;

class PollingHost : public Engine::Component {
protected:
    void Update() override { Platform::Http::Client::Instance().Poll(); }
};

class ServiceHttpTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& routes = m_Server.Routes();
        const auto text = [this](std::string body, int status = 200, std::string type = "text/plain") {
            return [this, body, status, type](const httplib::Request& request, httplib::Response& answer) {
                m_Server.Hit(request.path);
                answer.status = status;
                answer.set_content(body, type);
            };
        };
        routes.Get("/time/2020", text("1577836800"));
        routes.Get("/time/spaced", text("  +1577836800\r\n"));
        routes.Get("/time/letters", text("abcdefghij"));
        routes.Get("/time/json", text(R"({"time":1577836800})", 200, "application/json"));
        routes.Get("/time/missing", text("1577836800", 404));
        routes.Get("/time/broken", text("1577836800", 500));
        routes.Get("/geo/de/json/", text(R"({"ipAddress":"203.0.113.7","countryCode":"DE","countryName":"Germany",)"
                                         R"("region":"Hesse","city":"Frankfurt"})",
                                         200, "application/json"));
        routes.Get("/geo/no/json/", text(R"({"IPADDRESS":"198.51.100.2","CountryCode":"no","countryname":"Norway"})",
                                         200, "application/json"));
        routes.Get("/geo/letters/json/", text("not a location at all"));
        routes.Get("/geo/array/json/", text(R"(["DE"])", 200, "application/json"));
        routes.Get("/geo/wrongtype/json/", text(R"({"countryCode":49})", 200, "application/json"));
        routes.Get("/geo/broken/json/", text(R"({"countryCode":"FR"})", 500, "application/json"));
        // Held until the server stops, so only the client's time-out ends it.
        routes.Get("/slow", [this](const httplib::Request& request, httplib::Response& answer) {
            m_Server.Hit(request.path);
            m_Server.Hold(20s);
            answer.set_content("1577836800", "text/plain");
        });
        m_Server.Start();
        m_Host = Engine::World::Instance().CreateObject("Services")->AddComponent<PollingHost>();
    }

    void TearDown() override {
        EngineTest::TearDown();
        m_Server.Stop();
    }

    // Runs frames that take no game time until `done` holds; the cap only stops a broken test.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            Frames(1, 0.0);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(1ms);
        }
    }
    // A few frames with nothing in flight, for "nothing else happens".
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            Frames(1, 0.0);
            std::this_thread::sleep_for(2ms);
        }
    }
    long HitsOf(const std::string& path) const {
        const auto hits = m_Server.Hits();
        return std::count(hits.begin(), hits.end(), path);
    }
    std::string Unreachable(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(httptest::ClosedPort()) + path;
    }

    httptest::LocalServer m_Server;
    PollingHost* m_Host = nullptr;
};

}  // namespace servicetest
