#pragma once
// A real HTTP server on 127.0.0.1 for the client's tests: cpp-httplib on a port the system picks,
// listening on a thread of its own. Handlers are added before Start(); Stop() (also run by the
// destructor) wakes every held handler, stops listening and joins the thread.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httptest {

class LocalServer {
public:
    LocalServer() {
        // The server may write to a connection the client already dropped (a timed-out request).
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~LocalServer() { Stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& Routes() { return m_Server; }

    void Start() {
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        if (m_Port <= 0) throw std::runtime_error("LocalServer: could not bind a port");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it before anything can stop us.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_Server.is_running()) {
            if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("LocalServer: never started");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Stop() {
        {
            std::lock_guard lock(m_Mutex);
            m_Released = true;
        }
        m_Release.notify_all();
        if (m_Thread.joinable()) {
            m_Server.stop();
            m_Thread.join();
        }
    }

    int Port() const { return m_Port; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(path);
    }

    // Called by a handler: sleeps for `most`, or less if the server is stopping.
    void Hold(std::chrono::milliseconds most) {
        std::unique_lock lock(m_Mutex);
        m_Release.wait_for(lock, most, [this] { return m_Released; });
    }

    // Every request path that reached a handler (handlers call Hit first), in arrival order.
    void Hit(const std::string& path) {
        std::lock_guard lock(m_Mutex);
        m_Hits.push_back(path);
    }
    std::vector<std::string> Hits() const {
        std::lock_guard lock(m_Mutex);
        return m_Hits;
    }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = -1;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Release;
    bool m_Released = false;
    std::vector<std::string> m_Hits;
};

// A port on 127.0.0.1 nobody listens on: bound once by the system's choice, then closed again.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("ClosedPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("ClosedPort: could not bind");
    return ntohs(address.sin_port);
}

}  // namespace httptest
