#pragma once
// The look of the game screens; the game controller carries one as a scene value.

#include <cstdint>

enum class GameTheme : std::int32_t { Night = 0, Day = 1 };
