#pragma once
// Debug logging of 2D values: the label, then "x: <x>", then "y: <y>", one log line each at
// message severity (so a device build shows them only with logging switched on).

#include <string_view>

#include <glm/vec2.hpp>

class LogHelper {
public:
    LogHelper() = delete;

    static void Log(float x, float y, std::string_view label);
    static void Log(const glm::vec2& v, std::string_view label) { Log(v.x, v.y, label); }
};
