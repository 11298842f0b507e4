#include "game/records/Color.h"

#include <charconv>

std::string Color::ToString() const {
    // to_chars, not printf: the text must not depend on the process locale.
    std::string out = "RGBA(";
    const float channels[] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, channels[i], std::chars_format::fixed, 3);
        out.append(buffer, result.ptr);
        out += i < 3 ? ", " : ")";
    }
    return out;
}
