#pragma once
// The argument of an event: who raised it and up to five payload values, each possibly empty.
// Payloads are copied with the parameter; pass a shared_ptr (or a scene pointer) when listeners
// must see each other's changes.

#include <any>
#include <type_traits>
#include <utility>

namespace ZEQ {

struct EventParam {
    std::any sender;
    std::any p0;
    std::any p1;
    std::any p2;
    std::any p3;
    std::any p4;

    EventParam() = default;
    // A template that never takes an EventParam: a plain EventParam(std::any) would make every
    // copy ask whether an EventParam converts to std::any, which asks whether EventParam can be
    // copied, and std::vector<EventParam> and the like would fail to compile.
    template <class S, class = std::enable_if_t<!std::is_same_v<std::decay_t<S>, EventParam>>>
    explicit EventParam(S&& s) : sender(std::forward<S>(s)) {}
    EventParam(std::any s, std::any a) : sender(std::move(s)), p0(std::move(a)) {}
    EventParam(std::any s, std::any a, std::any b) : sender(std::move(s)), p0(std::move(a)), p1(std::move(b)) {}
    EventParam(std::any s, std::any a, std::any b, std::any c)
        : sender(std::move(s)), p0(std::move(a)), p1(std::move(b)), p2(std::move(c)) {}
    EventParam(std::any s, std::any a, std::any b, std::any c, std::any d)
        : sender(std::move(s)), p0(std::move(a)), p1(std::move(b)), p2(std::move(c)), p3(std::move(d)) {}
    EventParam(std::any s, std::any a, std::any b, std::any c, std::any d, std::any e)
        : sender(std::move(s)), p0(std::move(a)), p1(std::move(b)), p2(std::move(c)), p3(std::move(d)),
          p4(std::move(e)) {}

    // The payload as a T, or null when it is empty or holds something else.
    template <class T>
    static const T* As(const std::any& value) {
        return std::any_cast<T>(&value);
    }
};

}  // namespace ZEQ
