#pragma once
// An RGBA colour, four channels from 0 to 1: the background colours of the game configuration.

#include <string>

#include "platform/json/RecordFields.h"

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // "RGBA(0.071, 0.102, 0.180, 1.000)": how the developer tools list a colour.
    std::string ToString() const;
};

template <>
struct Records::Description<Color> {
    static const RecordType<Color>& Get() {
        static const RecordType<Color> type{"Color",
                                            {
                                                Member("r", &Color::r),
                                                Member("g", &Color::g),
                                                Member("b", &Color::b),
                                                Member("a", &Color::a),
                                            }};
        return type;
    }
};
