// The web address check and the browser launch: only http(s) addresses with a host, the address
// handed over as one argument without a shell, the child reaped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/browser/SystemBrowser.h"
#include "platform/browser/WebAddress.h"
#include "support/TestSupport.h"

namespace {

using Platform::Browser::SystemBrowser;
using Platform::Browser::WebAddressProblem;

// Both launch tests configure the browser through SystemBrowser::Instance(), so the launch flag
// and the program path belong to that object and not to this fixture.
class SystemBrowserTest : public testsupport::EngineTest {};

TEST_F(SystemBrowserTest, OnlyHttpAndHttpsAddressesWithAHostPass) {
    // The last address carries $( ), backticks, a semicolon and a pipe. The check passes them as
    // ordinary URL text, so protection from a shell has to come from how the program is started.
    for (const char* good :
         {"https://huestack.example/privacy", "HTTP://Host.Example", "HtTpS://h.example:8443/p?q=1#top",
          "http://127.0.0.1/", "http://[::1]:8080/x", "https://h.example/a?b=$(x)&c=`y`;d|e"}) {
        EXPECT_EQ(WebAddressProblem(good), std::nullopt) << good;
    }
    struct Case {
        std::string address;
        std::string problem;
    };
    const Case cases[] = {
        {"javascript:x", "is not an http or https address"},
        {"file:///etc/passwd", "is not an http or https address"},
        {"ftp://h", "is not an http or https address"},
        {"http:/h.example", "is not an http or https address"},
        {"https://", "has no host"},
        {"https:///path", "has no host"},
        {"http://:80/", "has no host"},
        {"http://a b", "holds white space or a control character"},
        {"https://h.example/\tx", "holds white space or a control character"},
        {"https://h.example/\x7f", "holds white space or a control character"},
        {std::string("https://h.example/\0x", 19), "holds white space or a control character"},
        {"https://h.example/caf\xc3\xa9", "outside printable ASCII"},
        {"http://user@h.example/", "has a user part"},
        {"http://u:p@h.example/", "has a user part"},
        {"http://h.example:0/", "has a port that is not 1 to 65535"},
        {"http://h.example:65536/", "has a port that is not 1 to 65535"},
        {"http://h.example:8a/", "has a port that is not 1 to 65535"},
        {"http://h.example:/", "has a port that is not 1 to 65535"},
        {"http://-h.example/", "is not a name"},
        {"http://h..example/", "is not a name"},
        {"http://h_x.example/", "a character a host name cannot hold"},
        {"http://[::1/", "not closed"},
        {"http://[::g]/", "not an IPv6 address"},
        {"", "is empty"},
    };
    for (const auto& c : cases) {
        const auto problem = WebAddressProblem(c.address);
        // The next line dereferences the result, so an address that wrongly passes must end the
        // test here.
        ASSERT_TRUE(problem.has_value()) << c.address;
        // Only a fragment of the message is compared, which leaves the wording around it free to
        // change.
        EXPECT_NE(problem->find(c.problem), std::string::npos) << c.address << ": " << *problem;
    }
}

TEST_F(SystemBrowserTest, WithoutLaunchingAddressesAreCheckedAndListedAndNothingStarts) {
    SystemBrowser& browser = SystemBrowser::Instance();
    // The test depends on launching still being off. A SetLaunching(true) still in force from
    // earlier in the process would fail it here, before Open could start anything.
    ASSERT_FALSE(browser.Launching()) << "a fresh process starts no browser";
    // With a path that cannot exist, a launch made by mistake would log "could not be started",
    // which the last line rules out.
    browser.SetProgram("/nonexistent/never-started");
    // True here means the address was accepted, not that a browser runs.
    EXPECT_TRUE(browser.Open("https://huestack.example/privacy"));
    EXPECT_FALSE(browser.Open("javascript:alert(1)"));
    // Whole lists are compared, so each address must land in exactly one of them, once and
    // unchanged.
    EXPECT_EQ(browser.Opened(), std::vector<std::string>{"https://huestack.example/privacy"});
    EXPECT_EQ(browser.Refused(), std::vector<std::string>{"javascript:alert(1)"});
    EXPECT_EQ(browser.RunningChildren(), 0);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "\"javascript:alert(1)\" is not opened"));
    EXPECT_FALSE(Logged(Engine::LogSeverity::Warning, "could not be started"));
}

// A stand-in for xdg-open that writes how many arguments it got and each on a line.
std::filesystem::path RecordingProgram(const std::filesystem::path& folder) {
    // The script writes to a temporary name and renames it, so whoever sees the .out file sees it
    // complete. The stream is a temporary that closes at the end of its statement; a script still
    // open for writing could not be executed.
    const auto program = folder / "fake-xdg-open";
    std::ofstream(program)
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n";
    ::chmod(program.c_str(), 0755);
    return program;
}

template <class Condition>
bool WaitFor(Condition condition) {
    // The condition is tested before each 10 ms sleep, so one that already holds costs no wait;
    // 500 rounds give up after about five seconds.
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // This asks once more, after the last sleep and also after a success, so the condition must be
    // repeatable and must not flip back.
    return condition();
}

TEST_F(SystemBrowserTest, TheAddressReachesTheProgramAsOneArgumentUnreadByAShellAndTheChildIsReaped) {
    testsupport::TempFolder folder("huestack-browser");
    const auto program = RecordingProgram(folder.Path());
    // This file appears only if some shell runs one of the touch commands. ${IFS} stands in for
    // the space between command and path, because a real space would be refused by the address
    // check.
    const auto marker = folder.Path() / "pwned";
    // Shell syntax a pasted command line would run: it must arrive as plain text.
    // The quotes close a quoted paste as well.
    const std::string address = "https://h.example/a?x='$(touch${IFS}" + marker.string() +
                                ")'&y=\"`touch${IFS}" + marker.string() + "`\";touch${IFS}" + marker.string();
    // The folder's path is part of the address, so a temporary directory with white space or
    // non-ASCII characters in its name stops the test here.
    ASSERT_EQ(WebAddressProblem(address), std::nullopt);

    SystemBrowser& browser = SystemBrowser::Instance();
    browser.SetLaunching(true);
    browser.SetProgram(program.string());
    ASSERT_TRUE(browser.Open(address));

    // The script derives this name from its own path, "$0.out", so it must match the name chosen
    // in RecordingProgram.
    const auto out = folder.Path() / "fake-xdg-open.out";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(out); })) << "the program was not started";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The first line is the argument count. An address split at a quote or semicolon would give a
    // number above 1.
    EXPECT_EQ(text.str(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The script is still alive for a moment after its rename, so the count may lag behind the
    // file and has to be waited for.
    EXPECT_TRUE(WaitFor([&] { return browser.RunningChildren() == 0; })) << "the child was not reaped";

    // A program that cannot be started is a warning, not a crash.
    browser.SetProgram((folder.Path() / "missing-program").string());
    // Unlike an Open with launching off, a failed start is reported to the caller as false.
    EXPECT_FALSE(browser.Open("https://huestack.example/privacy"));
    EXPECT_TRUE(Logged(Engine::LogSeverity::Warning, "could not be started"));
    // No wait here: a failed start must leave no child counted by the time Open returns.
    EXPECT_EQ(browser.RunningChildren(), 0);
}

}  // namespace
