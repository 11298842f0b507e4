// The developer's short level text ("1,1,1,1, 2,2,2,2") as any text: read as a level of one ball
// per entry, four to a tube, or refused with a reason.
#include <algorithm>

#include "FuzzSupport.h"
#include "board/generator/LevelText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    std::string reason;
    const std::optional<LevelData> level = ParseLevelText(text, reason);
    if (!level) {
        fuzz::Check(!reason.empty(), "a refused text says why");
        return 0;
    }
    std::size_t balls = 0;
    for (const TubeData& tube : level->tubeData) {
        fuzz::Check(!tube.balls.empty() && tube.balls.size() <= MAX_BALL_IN_TUBE, "one to four balls a tube");
        balls += tube.balls.size();
    }
    const auto entries = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
    fuzz::Check(balls == entries, "one ball per entry");
    fuzz::Check(level->numberTube == static_cast<int>(balls / MAX_BALL_IN_TUBE) + 2, "two empty tubes more");
    return 0;
}
