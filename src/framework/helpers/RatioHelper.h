#pragma once
// The weighted pick shared by the level generator and the services, from the engine's shared
// random source.
//
//   GetRandomIndexByRatioList(ratio, n)    index i comes with chance ratio[i] / sum, weights of 0
//                                          or less never; a draw on a boundary goes to the earlier
//                                          index. A uniform index in [0, n) instead when `ratio`
//                                          is empty, when the weights do not sum to a positive
//                                          finite number (a warning is logged) or when rounding
//                                          leaves the draw past the last weight. Throws
//                                          std::invalid_argument when that uniform pick is needed
//                                          and n < 1: there is nothing to pick.

#include <cstdint>
#include <span>

class RatioHelper {
public:
    RatioHelper() = delete;

    static std::int32_t GetRandomIndexByRatioList(std::span<const std::int32_t> ratio, std::int32_t itemLength);
    static std::int32_t GetRandomIndexByRatioList(std::span<const float> ratio, std::int32_t itemLength);
};
