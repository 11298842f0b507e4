/*
 * Cuts one span out of a text, from the first opening delimiter to the last closing one, so
 * "a(b)c(d)e" becomes "ae".
 */
#include "framework/helpers/StringUtils.h"

std::string StringUtils::RemoveBetweenString(std::string_view original, std::string_view start,
                                             std::string_view end) {
    // An empty delimiter matches everywhere; cutting at it would mean nothing.
    if (start.empty() || end.empty()) return std::string(original);
    const std::size_t first = original.find(start);
    const std::size_t last = original.rfind(end);
    if (first == std::string_view::npos || last == std::string_view::npos) return std::string(original);
    // Also guards the cut against a closing delimiter that comes first: in "a)b(c", last is 1 and
    // first is 3.
    if (last <= first + start.size()) return std::string(original);
    std::string result(original.substr(0, first));
    result += original.substr(last + end.size());
    return result;
}
