#pragma once
// Cutting a bracketed span out of a text, as the spreadsheet import does with unit notes:
// "name (kg) x" -> "name  x". Searches are ordinal (byte for byte).

#include <string>
#include <string_view>

class StringUtils {
public:
    StringUtils() = delete;

    // Removes everything from the first `start` through the last `end`, both included. The text
    // comes back unchanged when either delimiter is missing or empty, or when nothing lies
    // between the first `start` and the last `end` ("x()y", "a)b(c").
    static std::string RemoveBetweenString(std::string_view original, std::string_view start,
                                           std::string_view end);
    static std::string RemoveBetweenParenthesis(std::string_view original) {
        return RemoveBetweenString(original, "(", ")");
    }
};
