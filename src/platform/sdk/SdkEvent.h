#pragma once
// An SDK callback list, the way the outside SDKs expose theirs: subscribe a handler, keep the
// token, unsubscribe with it. Main thread only (the SDKs deliver on the main thread).
//
// Delivery runs over a snapshot: a handler subscribed during delivery waits for the next one,
// and a handler unsubscribed during delivery (by itself or by another handler) is not called
// again, so a listener may stop listening from inside its own callback.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform::Sdk {

using SubscriptionToken = std::uint64_t;  // 0 is never a subscription

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    // An empty handler is not kept and gives 0.
    SubscriptionToken Subscribe(Handler handler) {
        if (!handler) return 0;
        auto entry = std::make_shared<Entry>(Entry{++m_LastToken, std::move(handler), true});
        m_Entries.push_back(entry);
        return entry->token;
    }

    // False when the token is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionToken token) {
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
            if ((*it)->token != token) continue;
            (*it)->alive = false;
            m_Entries.erase(it);
            return true;
        }
        return false;
    }

    // Calls, in subscription order, every handler subscribed when the call began and still
    // subscribed when its turn comes.
    void Invoke(const Args&... args) const {
        const auto snapshot = m_Entries;
        for (const auto& entry : snapshot)
            if (entry->alive) entry->handler(args...);
    }

    std::size_t Count() const { return m_Entries.size(); }  // handlers subscribed now
    void Clear() {  // unsubscribes every handler, also during a delivery
        for (auto& entry : m_Entries) entry->alive = false;
        m_Entries.clear();
    }

private:
    struct Entry {
        SubscriptionToken token;
        Handler handler;
        bool alive;
    };

    std::vector<std::shared_ptr<Entry>> m_Entries;
    SubscriptionToken m_LastToken = 0;
};

}  // namespace Platform::Sdk
