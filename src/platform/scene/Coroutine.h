#pragma once
// The C++20 coroutine support under one name, Engine::Coro, for both builds: the standard
// <coroutine>, or the <experimental/coroutine> that emscripten's libc++ still ships (clang 14
// takes either in C++20 mode).

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::Coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::Coro
#else
#include <experimental/coroutine>
namespace Engine::Coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::Coro
#endif
