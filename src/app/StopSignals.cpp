#include "app/StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace app::StopSignals {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Read and written in the handler, on whichever thread the signal lands: lock-free, so safe there.
std::atomic<int> s_Requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
int s_Pipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    if (!s_Requested.compare_exchange_strong(none, signal)) {
        // A second Ctrl+C: the quit under way is not waited for. The default action ends the
        // process by SIGINT once this handler returns and the signal is unblocked.
        if (signal == SIGINT) {
            std::signal(SIGINT, SIG_DFL);
            std::raise(SIGINT);
        }
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: a full pipe is readable already.
    [[maybe_unused]] const ssize_t written = ::write(s_Pipe[1], &byte, 1);
    errno = savedErrno;
}

// Blocks until `fd` has input or a stop is asked for; true for input (or its end, or an error,
// which the read then reports).
bool WaitForInput(int fd) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {s_Pipe[0], POLLIN, 0}};
    for (;;) {
        if (Requested() != 0) return false;
        const int ready = ::poll(waits, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true;
        if (Requested() != 0) return false;
        if (waits[0].revents != 0) return true;
    }
}

}  // namespace

bool Install(std::string& error) {
    if (s_Pipe[0] < 0) {
        if (::pipe2(s_Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = std::string("cannot make the stop signals' pipe: ") + std::strerror(errno);
            return false;
        }
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // One stop signal at a time on a thread; interrupted system calls go on (the loops wait on
    // the pipe, not on an interruption).
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : STOP_SIGNALS) sigaddset(&action.sa_mask, signal);
    for (const int signal : STOP_SIGNALS) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;  // started under nohup or in the background
        if (::sigaction(signal, &action, nullptr) != 0) {
            error = std::string("cannot catch signal ") + std::to_string(signal) + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

int Requested() { return s_Requested.load(); }

int WakeFd() { return s_Pipe[0]; }

StopInput::int_type StopInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_Ended) return traits_type::eof();
    // What was handed out last ends here; the rest of the last read comes next.
    std::size_t from = egptr() ? static_cast<std::size_t>(egptr() - m_Buffer.data()) : m_Read;
    if (Requested() != 0) {
        m_Ended = true;
        return traits_type::eof();
    }
    if (from >= m_Read) {
        ssize_t n = -1;
        do {
            if (!WaitForInput(m_Fd)) {
                m_Ended = true;
                return traits_type::eof();
            }
            n = ::read(m_Fd, m_Buffer.data(), m_Buffer.size());
        } while (n < 0 && (errno == EINTR || errno == EAGAIN));
        if (n <= 0) {
            m_Ended = true;
            return traits_type::eof();
        }
        m_Read = static_cast<std::size_t>(n);
        from = 0;
    }
    char* begin = m_Buffer.data() + from;
    char* end = m_Buffer.data() + m_Read;
    char* lineEnd = std::find(begin, end, '\n');
    setg(begin, begin, lineEnd == end ? end : lineEnd + 1);
    return traits_type::to_int_type(*begin);
}

StopWatcher::StopWatcher(std::function<void()> onStop) {
    if (::pipe2(m_Done, O_CLOEXEC) != 0) {
        m_Done[0] = m_Done[1] = -1;
        return;
    }
    m_Thread = std::thread([this, onStop = std::move(onStop)] {
        pollfd waits[2] = {{WakeFd(), POLLIN, 0}, {m_Done[0], POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(waits, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || waits[1].revents != 0) return;
            if (Requested() != 0) {
                if (onStop) onStop();
                return;
            }
        }
    });
}

StopWatcher::~StopWatcher() {
    if (m_Thread.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_Done[1], &byte, 1);
        m_Thread.join();
    }
    for (const int fd : m_Done)
        if (fd >= 0) ::close(fd);
}

}  // namespace app::StopSignals
