/*
 * Compares names without regard to case and words a JSON value's kind for errors.
 */
#include "platform/json/RecordFields.h"

#include <cctype>

namespace Records {

// Works byte by byte; the cast is needed because std::tolower is undefined for a negative char.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string KindOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        // 3.0 counts as whole, just as the integer reader accepts it; infinity equals its own
        // trunc, so isfinite must rule it out.
        case Json::value_t::number_float: {
            const double v = value.get<double>();
            return std::isfinite(v) && v == std::trunc(v) ? "a whole number" : "a number with a fraction";
        }
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        case Json::value_t::binary: return "binary data";
        case Json::value_t::discarded: break;
    }
    return "nothing";
}

}  // namespace Records
