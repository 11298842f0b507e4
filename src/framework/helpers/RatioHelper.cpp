/*
 * Draws a random index in proportion to a list of weights. Both public overloads forward to one
 * template, which sums the weights, draws a point in that sum and walks the running total until it
 * reaches the point.
 */
#include "framework/helpers/RatioHelper.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/scene/Log.h"
#include "platform/scene/Random.h"

namespace {

std::int32_t UniformIndex(std::int32_t itemLength) {
    if (itemLength < 1)
        throw std::invalid_argument("GetRandomIndexByRatioList: no weights to use and itemLength " +
                                    std::to_string(itemLength) + " leaves nothing to pick");
    return Engine::Random::Range(0, itemLength);
}

template <class W>
std::int32_t PickByRatio(std::span<const W> ratio, std::int32_t itemLength) {
    // Only the uniform fallback uses itemLength. A weighted pick returns a position in ratio, so
    // callers must keep the two lengths in step.
    if (ratio.empty()) return UniformIndex(itemLength);
    float sum = 0.0f;
    for (W w : ratio) sum += static_cast<float>(w);
    // Written as a negation so that a NaN sum is caught too.
    if (!(sum > 0.0f) || !std::isfinite(sum)) {
        // A bad weight table (all zero, negative, overflowing) still yields a pick.
        Engine::Log::Warning("GetRandomIndexByRatioList: weights sum to " + std::to_string(sum) +
                             ", picking uniformly");
        return UniformIndex(itemLength);
    }
    const float r = Engine::Random::Range(0.0f, sum);
    float total = 0.0f;
    for (std::size_t i = 0; i < ratio.size(); ++i) {
        const auto w = static_cast<float>(ratio[i]);
        // Without this skip, a draw of exactly 0 would pick a leading zero weight, because 0 <= 0
        // holds below.
        if (!(w > 0.0f)) continue;
        total += w;
        if (r <= total) return static_cast<std::int32_t>(i);  // a draw on a boundary goes to the earlier index
    }
    return UniformIndex(itemLength);
}

}  // namespace

std::int32_t RatioHelper::GetRandomIndexByRatioList(std::span<const std::int32_t> ratio, std::int32_t itemLength) {
    return PickByRatio(ratio, itemLength);
}

std::int32_t RatioHelper::GetRandomIndexByRatioList(std::span<const float> ratio, std::int32_t itemLength) {
    return PickByRatio(ratio, itemLength);
}
