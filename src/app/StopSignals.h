#pragma once
// The signals that ask a desktop run to stop take the quit path the window's close button takes
// (the scene quits, so the progress is saved and the stores flushed): SIGINT (Ctrl+C in the
// terminal), SIGTERM (`kill`, a logout, a shutdown) and SIGHUP (the terminal went away). A
// second SIGINT while that quit is under way ends the program at once, by SIGINT, for a quit
// that hangs. A signal the program was started with ignored (`nohup`) stays ignored.
//
// The handler only records the signal and writes a byte to a pipe, both async-signal-safe; the
// loops that run the game see the request on their own threads:
//
//   Install     the handlers and the pipe; false, with the reason, when they cannot be set up
//   Requested   the signal that asked to stop, 0 while none has
//   WakeFd      readable once a stop was asked for, to wait on beside other input; -1 before Install
//   StopInput   input from a file descriptor that ends, between two lines, once a stop is asked
//               for: the headless driver's loop then quits as at the end of its input
//   StopWatcher a thread that calls back once when a stop is asked for, for a loop that sleeps in
//               a library's wait (the window's event wait)

#include <array>
#include <functional>
#include <streambuf>
#include <string>
#include <thread>

namespace app::StopSignals {

bool Install(std::string& error);
int Requested();
int WakeFd();

class StopInput final : public std::streambuf {
public:
    explicit StopInput(int fd) : m_Fd(fd) {}

protected:
    // Hands out at most one line at a time, so the stop is looked at before every line.
    int_type underflow() override;

private:
    static constexpr std::size_t BUFFER_BYTES = 64 * 1024;
    int m_Fd;
    std::array<char, BUFFER_BYTES> m_Buffer{};
    std::size_t m_Read = 0;  // bytes in m_Buffer from the last read
    bool m_Ended = false;    // the input's end, an error or a stop: nothing more is read
};

class StopWatcher {
public:
    explicit StopWatcher(std::function<void()> onStop);
    ~StopWatcher();  // ends the thread (without calling back when no stop came)
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;

private:
    int m_Done[2] = {-1, -1};  // written by the destructor to end the wait
    std::thread m_Thread;
};

}  // namespace app::StopSignals
