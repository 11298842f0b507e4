/*
 * Checks an address, records it as passed or refused, and hands a passed one to a program of its
 * own or, in a web page, to a new tab. Open does the check and the listing, and calls Launch only
 * while launching is on. Outside the web page, each started child gets a detached thread that
 * waits for it; the count of running children is the only state those threads share with the
 * caller.
 */
#include "platform/browser/SystemBrowser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/browser/WebAddress.h"
#include "platform/scene/Log.h"
#include "platform/scene/ProcessState.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace Platform::Browser {

namespace {

const bool s_Registered = Engine::RegisterProcessReset([] { SystemBrowser::Instance().Reset(); });

// Outlives the browser object: a reaping thread may end after static destruction began.
std::atomic<int>& Running() {
    // An atomic int has a trivial destructor, so a late decrement at exit still finds it usable.
    static std::atomic<int> running{0};
    return running;
}

// The address as it may appear in a log line: control characters shown as '?'.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        // Through unsigned char, bytes from 0x80 up are not negative and stay as they are; "a\nb"
        // becomes "a?b".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

}  // namespace

SystemBrowser& SystemBrowser::Instance() {
    static SystemBrowser browser;
    return browser;
}

void SystemBrowser::SetProgram(std::string program) {
    if (program.empty()) {
        Engine::Log::Error("Browser: the program that opens pages cannot be empty; " + m_Program +
                           " is kept");
        return;
    }
    m_Program = std::move(program);
}

int SystemBrowser::RunningChildren() const {
    return Running().load();
}

bool SystemBrowser::Open(const std::string& address) {
    if (auto problem = WebAddressProblem(address)) {
        m_Refused.Push(address);
        Engine::Log::Warning("Browser: \"" + Printable(address) + "\" is not opened: it " + *problem);
        return false;
    }
    // Listed before the launch, so an address whose program fails to start still counts as opened.
    m_Opened.Push(address);
    if (!m_Launching) {
        Engine::Log::Message("Browser: would open " + address);
        return true;
    }
    return Launch(address);
}

#ifdef __EMSCRIPTEN__
// In a web page the page is the browser: the address opens in a new tab, with no hold on this one.
bool SystemBrowser::Launch(const std::string& address) {
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0; },
                                  address.c_str());
    Engine::Log::Message("Browser: opening " + address + " in a new tab");
    return opened != 0;
}
#else
bool SystemBrowser::Launch(const std::string& address) {
    // The argument vector needs writable char pointers, hence the copies.
    std::string program = m_Program;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno; pid is used only after a 0.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Engine::Log::Warning("Browser: " + program + " could not be started to open " + address + ": " +
                             std::strerror(error));
        return false;
    }
    Engine::Log::Message("Browser: opening " + address + " with " + program);
    // Counted before the thread exists, so its decrement cannot come first and take the count
    // below zero.
    Running().fetch_add(1);
    std::thread([pid] {
        int status = 0;
        // A wait interrupted by a signal is repeated; any other failure ends the loop, and the
        // count still drops.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Running().fetch_sub(1);
    }).detach();
    return true;
}
#endif

// Children still running stay counted until their threads have reaped them.
void SystemBrowser::Reset() {
    m_Launching = false;
    m_Program = DEFAULT_PROGRAM;
    m_Opened.Clear();
    m_Refused.Clear();
}

}  // namespace Platform::Browser
