#pragma once
// Opens web pages in the system browser. An address must pass WebAddressProblem first; one that
// does not is logged as a warning and nothing starts. The browser is started without a shell:
// posix_spawn with the argument vector {program, address}, so nothing in the address is ever
// read as a command; the child is reaped on a thread of its own when it ends.
//
//   Instance()               the process-wide browser
//   SetLaunching(on)         off (the default, and headless): addresses are checked and listed,
//                            nothing is started; the window turns it on
//   SetProgram(program)      the program handed the address, looked up on PATH (xdg-open)
//   Open(address)            true when the address passed the check and, when launching, the
//                            program was started
//   Opened() / Refused()     the addresses asked for, in order: passed / refused (the newest,
//                            with a count of the older ones let go)
//   RunningChildren()        programs started and not yet reaped
// Main thread only, but for the reaping.

#include <atomic>
#include <string>
#include <vector>

#include "platform/scene/History.h"

namespace Platform::Browser {

class SystemBrowser {
public:
    static constexpr const char* DEFAULT_PROGRAM = "xdg-open";

    static SystemBrowser& Instance();

    void SetLaunching(bool launching) { m_Launching = launching; }
    bool Launching() const { return m_Launching; }
    void SetProgram(std::string program);
    const std::string& Program() const { return m_Program; }

    bool Open(const std::string& address);

    const Engine::History<std::string>& Opened() const { return m_Opened; }
    const Engine::History<std::string>& Refused() const { return m_Refused; }
    int RunningChildren() const;

    void Reset();  // test-only, through ResetProcessState: not launching, xdg-open, lists empty

private:
    bool Launch(const std::string& address);

    bool m_Launching = false;
    std::string m_Program = DEFAULT_PROGRAM;
    Engine::History<std::string> m_Opened;
    Engine::History<std::string> m_Refused;
};

}  // namespace Platform::Browser
