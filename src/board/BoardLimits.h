#pragma once
// Limits of the board as the scene builds it.

namespace BoardLimits {

constexpr int REGULAR_TUBES = 14;  // tubes a level may show, the bonus tube not counted
constexpr int SLOTS_PER_TUBE = 4;
constexpr int BALL_LOOKS = 12;     // colour ids 0 .. BALL_LOOKS - 1

}  // namespace BoardLimits
