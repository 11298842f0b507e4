/*
 * Caches integer texts in an unordered_map, whose references stay valid when later insertions
 * rehash it.
 */
#include "framework/helpers/StringHelper.h"

std::unordered_map<int, std::string> StringHelper::s_MapNumber;

const std::string& StringHelper::GetNumber(int number) {
    auto it = s_MapNumber.find(number);
    if (it == s_MapNumber.end()) it = s_MapNumber.emplace(number, std::to_string(number)).first;
    return it->second;
}
