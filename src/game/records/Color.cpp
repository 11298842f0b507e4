#include "game/records/Color.h"

#include <charconv>

#include "platform/text/NumberText.h"

std::string Color::ToString() const {
    // The text must not depend on the process locale.
    std::string out = "RGBA(";
    const float channels[] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        out += Platform::Text::Fixed(static_cast<double>(channels[i]), 3);
        out += i < 3 ? ", " : ")";
    }
    return out;
}
