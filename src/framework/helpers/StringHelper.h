#pragma once
// Decimal texts of integers made once and kept: a label that shows the same counter every frame
// gets the same string back instead of a new one.

#include <string>
#include <unordered_map>

class StringHelper {
public:
    StringHelper() = delete;

    // The same string object for the same number, for the life of the process.
    static const std::string& GetNumber(int number);

private:
    static std::unordered_map<int, std::string> s_MapNumber;  // filled on demand, never emptied
};
