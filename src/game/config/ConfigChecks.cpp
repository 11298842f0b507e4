/*
 * Tests configuration records against the board's and the game's limits and reports what breaks
 * them, leaving the records unchanged. The public checks build a field path, test the value and
 * call Fail on the caller's ConfigErrors, then carry on, so one pass can list many errors; only an
 * empty level list or difficulty table ends a check early. CheckLevelList hands each level to
 * CheckLevel. CheckLevelBalls applies the same ball counts to a single level but returns the first
 * broken rule, and takes its wording from the same NO_BALLS and ColourCountRule.
 */
#include "game/config/ConfigChecks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "board/BoardLimits.h"
#include "platform/text/NumberText.h"

namespace ConfigChecks {

namespace {

// Number text for the messages. A std::size_t would be ambiguous between these three overloads,
// which is why callers cast sizes to long long.
std::string Num(float v) { return Platform::Text::Shortest(v); }

std::string Num(int v) { return std::to_string(v); }
std::string Num(long long v) { return std::to_string(v); }

// Paths are built by nesting this: ball 3 of tube 0 in level 2 is "data[2].tubeData[0].balls[3]".
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// The isfinite test is needed for infinity, which equals its own trunc.
bool Whole(float v) { return std::isfinite(v) && v == std::trunc(v); }

const char* const NO_BALLS = "the level holds no balls";

std::string ColourCountRule(int colour, int balls) {
    return "colour " + Num(colour) + " has " + Num(balls) + (balls == 1 ? " ball" : " balls") +
           ": every colour used has exactly " + Num(MAX_BALL_IN_TUBE);
}

// A tube of one colour that is only partly filled does not count as won; each tube must be empty
// or hold a full set.
bool Won(const std::vector<std::vector<int>>& tubes) {
    return std::all_of(tubes.begin(), tubes.end(), [](const std::vector<int>& t) {
        return t.empty() || (static_cast<int>(t.size()) == MAX_BALL_IN_TUBE &&
                             std::all_of(t.begin(), t.end(), [&](int id) { return id == t.front(); }));
    });
}

// The first level's hints point at tube 0, then tube 1, and only those taps are taken there.
bool WonByTheHintedMove(const LevelData& level) {
    // CheckLevel reports a bad tube count but does not stop the caller, so the count is tested
    // again here: tubes 0 and 1 must exist, and a negative count must not turn into a huge vector
    // size.
    if (level.numberTube < 2 || level.numberTube > BoardLimits::REGULAR_TUBES) return false;
    // Tubes with the top ball last, so a move is a pop and a push.
    std::vector<std::vector<int>> tubes(static_cast<std::size_t>(level.numberTube));
    // The record lists the top ball first, hence the reverse iterators. Tubes without data stay
    // empty, and data beyond numberTube is ignored.
    for (std::size_t i = 0; i < level.tubeData.size() && i < tubes.size(); ++i)
        tubes[i].assign(level.tubeData[i].balls.rbegin(), level.tubeData[i].balls.rend());
    auto& from = tubes[0];
    auto& to = tubes[1];
    // The move needs a ball to take, room in tube 1, and a matching top colour unless tube 1 is
    // empty. With {2} in tube 0 and {2, 2, 2} in tube 1 it leaves {} and {2, 2, 2, 2}, which wins
    // if the other tubes are empty or complete.
    if (from.empty() || static_cast<int>(to.size()) >= BoardLimits::SLOTS_PER_TUBE) return false;
    if (!to.empty() && to.back() != from.back()) return false;
    to.push_back(from.back());
    from.pop_back();
    return Won(tubes);
}

void CheckLevel(const LevelData& level, const std::string& path, ConfigErrors& errors) {
    if (level.numberTube < 0)
        errors.Fail(path + ".numberTube", "is " + Num(level.numberTube) + ": it must not be negative");
    else if (level.numberTube > BoardLimits::REGULAR_TUBES)
        errors.Fail(path + ".numberTube", "is " + Num(level.numberTube) + ": the board has " +
                                              Num(BoardLimits::REGULAR_TUBES) + " regular tubes");
    // A negative numberTube is compared as 0, so any tube data is then reported too. Fewer entries
    // than numberTube are accepted.
    if (static_cast<long long>(level.tubeData.size()) > std::max(level.numberTube, 0))
        errors.Fail(path + ".tubeData", "holds " + Num(static_cast<long long>(level.tubeData.size())) +
                                            " tubes for numberTube " + Num(level.numberTube));

    std::map<int, int> count;  // colour id -> balls
    for (std::size_t t = 0; t < level.tubeData.size(); ++t) {
        const auto& balls = level.tubeData[t].balls;
        const std::string tubePath = At(path + ".tubeData", t) + ".balls";
        if (static_cast<int>(balls.size()) > BoardLimits::SLOTS_PER_TUBE)
            errors.Fail(tubePath, "holds " + Num(static_cast<long long>(balls.size())) + " balls: a tube holds " +
                                      Num(BoardLimits::SLOTS_PER_TUBE));
        for (std::size_t b = 0; b < balls.size(); ++b) {
            // An id out of range is left out of the count, so its intended colour may be reported
            // as short as well: three balls of colour 1 and one mistyped id give two errors.
            if (balls[b] < 0 || balls[b] >= BoardLimits::BALL_LOOKS)
                errors.Fail(At(tubePath, b), "is colour " + Num(balls[b]) + ": colour ids run from 0 to " +
                                                 Num(BoardLimits::BALL_LOOKS - 1));
            else
                ++count[balls[b]];
        }
    }
    for (const auto& [colour, balls] : count)
        if (balls != MAX_BALL_IN_TUBE) errors.Fail(path + ".tubeData", ColourCountRule(colour, balls));
    // With no ball counted, no value of ballToRemove could pass, so only the missing balls are
    // reported.
    if (count.empty())
        errors.Fail(path + ".tubeData", NO_BALLS);
    else if (!count.count(level.ballToRemove))
        errors.Fail(path + ".ballToRemove",
                    "is colour " + Num(level.ballToRemove) + ", which the level does not hold: the colour-removal "
                                                             "booster takes a colour of the level");
}

// Both ends are allowed values.
void CheckCount(std::int32_t value, const std::string& field, int lowest, int highest, ConfigErrors& errors) {
    if (value < lowest || value > highest)
        errors.Fail(field, "is " + Num(value) + ": it runs from " + Num(lowest) + " to " + Num(highest));
}

// A colour count the generator deals; 0 too where it means "none".
void CheckColours(float v, const std::string& field, bool zeroAllowed, ConfigErrors& errors) {
    // Fractions, NaN and infinity stop at this first test, so a value gets at most one error and
    // the range test sees whole numbers only.
    if (!Whole(v))
        errors.Fail(field, "is " + Num(v) + ": a colour count is a whole number");
    else if ((v < 1.0f || v > static_cast<float>(MaxColours())) && !(zeroAllowed && v == 0.0f))
        errors.Fail(field, "is " + Num(v) + ": a level has 1 to " + Num(MaxColours()) + " colours" +
                               (zeroAllowed ? " (0 while the period z is 0)" : ""));
}

}  // namespace

// Ids are not held against BALL_LOOKS here, only counted. The map is ordered, so the rule returned
// is for the lowest colour id that breaks it.
std::optional<std::string> CheckLevelBalls(const LevelData& level) {
    std::map<int, int> count;  // colour id -> balls
    for (const TubeData& tube : level.tubeData)
        for (int id : tube.balls) ++count[id];
    if (count.empty()) return NO_BALLS;
    for (const auto& [colour, balls] : count)
        if (balls != MAX_BALL_IN_TUBE) return ColourCountRule(colour, balls);
    return std::nullopt;
}

int MaxColours() { return std::min(BoardLimits::REGULAR_TUBES - 2, BoardLimits::BALL_LOOKS); }

void CheckLevelList(const LevelList& list, LevelListKind kind, ConfigErrors& errors) {
    // The return also protects the call of front() below, which needs a level to exist.
    if (list.data.empty()) {
        errors.Fail("data", "the list is empty: it needs at least one level");
        return;
    }
    for (std::size_t i = 0; i < list.data.size(); ++i) CheckLevel(list.data[i], At("data", i), errors);
    if (kind == LevelListKind::Tutorial && !WonByTheHintedMove(list.data.front()))
        errors.Fail("data[0]",
                    "the first tutorial level must be won by one move, tube 0 onto tube 1, as its hints show");
}

void CheckBaseGameConfig(const BaseGameConfig& config, ConfigErrors& errors) {
    // A player may start with no undo, but a reward must give at least one.
    CheckCount(config.numberUndoStart, "numberUndoStart", 0, MAX_UNDO, errors);
    CheckCount(config.numberUndoRewardAd, "numberUndoRewardAd", 1, MAX_UNDO, errors);
    if (config.listWaterColor.empty())
        errors.Fail("listWaterColor", "the list is empty: the fixed background is its entry 0");
    for (std::size_t i = 0; i < config.listWaterColor.size(); ++i) {
        const Color& c = config.listWaterColor[i];
        const std::pair<const char*, float> channels[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
        // Written as "not inside the range" so that NaN, which fails both comparisons, is reported
        // as well.
        for (const auto& [name, value] : channels)
            if (!(value >= 0.0f && value <= 1.0f))
                errors.Fail(At("listWaterColor", i) + "." + name, "is " + Num(value) + ": channels run from 0 to 1");
    }
}

void CheckDifficultyConfig(const DifficultyConfig& table, ConfigErrors& errors) {
    if (table.config.empty()) {
        errors.Fail("config", "the table is empty: every level number needs a row");
        return;
    }
    // NaN slips through this comparison, but the whole-number test in the loop reports it.
    if (table.config.front().y > 1.0f)
        errors.Fail("config[0].y", "is " + Num(table.config.front().y) +
                                       ": the first row must start at level 1 or below, so that every level finds a row");
    // In a row, y is the level it starts at, x its colour count, z the period and w the colour
    // count that goes with the period.
    for (std::size_t i = 0; i < table.config.size(); ++i) {
        const Vector4& row = table.config[i];
        const std::string path = At("config", i);
        // Each level is compared only with the row just before, and only when both are whole. For
        // 1, 50, 10, 20 the 10 is reported and the 20 is not.
        if (!Whole(row.y))
            errors.Fail(path + ".y", "is " + Num(row.y) + ": a level number is a whole number");
        else if (i > 0 && Whole(table.config[i - 1].y) && row.y <= table.config[i - 1].y)
            errors.Fail(path + ".y", "is " + Num(row.y) + ", not above the row before (" + Num(table.config[i - 1].y) +
                                         "): rows go by rising level, or the earlier row never applies");
        CheckColours(row.x, path + ".x", false, errors);
        // w is looked at only under a valid z, because z decides whether 0 is allowed there: z = 0
        // with w = 0 passes, z = 5 with w = 0 is an error.
        if (!Whole(row.z) || row.z < 0.0f || row.z > static_cast<float>(MAX_PERIOD)) {
            errors.Fail(path + ".z", "is " + Num(row.z) + ": the period is 0 (none) or a whole number from 1 to " +
                                         Num(MAX_PERIOD));
        } else {
            CheckColours(row.w, path + ".w", row.z == 0.0f, errors);
        }
    }
}

void CheckInterDelayConfig(const InterDelayConfig& table, ConfigErrors& errors) {
    // The order matters: the loop below relies on the entries going by rising gap, with
    // inter30CountRequire at index 0.
    const std::pair<const char*, std::int32_t> counts[] = {
        {"inter30CountRequire", table.inter30CountRequire}, {"inter45CountRequire", table.inter45CountRequire},
        {"inter60CountRequire", table.inter60CountRequire}, {"inter90CountRequire", table.inter90CountRequire},
        {"inter120CountRequire", table.inter120CountRequire},
    };
    for (const auto& [name, value] : counts)
        if (value < 0) errors.Fail(name, "is " + Num(value) + ": a count of interstitials is not negative");
    // The gap takes the longest step reached, so a longer step that starts no later than a shorter
    // one hides it. inter30CountRequire is never consulted and takes no part.
    const std::pair<const char*, std::int32_t>* previous = nullptr;
    for (std::size_t i = 1; i < std::size(counts); ++i) {
        // A step of 0 is off, and a negative one has been reported above; neither becomes the step
        // to compare with. For 45: 10, 60: 0, 90: 8, the 90 step is held against the 45 step and
        // fails, as 8 is not above 10.
        if (counts[i].second <= 0) continue;
        if (previous && counts[i].second <= previous->second)
            errors.Fail(counts[i].first, "is " + Num(counts[i].second) + ", not above " + previous->first + " (" +
                                             Num(previous->second) + "): the shorter step would never apply");
        previous = &counts[i];
    }
}

void CheckGameResources(const GameResources& resources, ConfigErrors& errors) {
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"listBallSpriteV1", &resources.listBallSpriteV1}, {"listBallSpriteV2", &resources.listBallSpriteV2}};
    for (const auto& [name, list] : lists) {
        // More pictures than colour ids are accepted, but the extra names must not be empty
        // either.
        if (static_cast<int>(list->size()) < BoardLimits::BALL_LOOKS)
            errors.Fail(name, "holds " + Num(static_cast<long long>(list->size())) +
                                  " pictures: each of the " + Num(BoardLimits::BALL_LOOKS) + " colour ids needs one");
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].empty()) errors.Fail(At(name, i), "the picture name is empty");
    }
}

}  // namespace ConfigChecks
