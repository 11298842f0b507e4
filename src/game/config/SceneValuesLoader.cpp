/*
 * Reads the board's scene values from JSON and holds them against rules that tie them to one
 * another and to the board's limits. Load and LoadText each set up an error collector and pass the
 * text to Finish, which parses it, reads the record, runs Check and hands the values out only if
 * no error was recorded. Check goes on after a broken rule, so one call can report several fields.
 */
#include "game/config/SceneValuesLoader.h"

#include <cmath>
#include <sstream>

#include "platform/json/ConfigJson.h"
#include "game/records/LevelData.h"

namespace {

// A stream prints whole values without decimals, so 3 appears as 3 where std::to_string(3.0) gives
// 3.000000. Integers can be passed too, as they convert to double.
std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The isfinite test is needed besides the comparison: infinity is above 0, and NaN <= 0 is false,
// so both would otherwise pass.
void Positive(float v, const char* field, ConfigErrors& errors) {
    if (!std::isfinite(v) || v <= 0.0f) errors.Fail(field, "is " + Num(v) + ": it must be a number above 0");
}

void Finite(float v, const char* field, ConfigErrors& errors) {
    if (!std::isfinite(v)) errors.Fail(field, "must be a finite number");
}

void Channels(const Color& c, const std::string& path, ConfigErrors& errors) {
    const std::pair<const char*, float> channels[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    // The range test is negated so that NaN, for which both comparisons are false, is reported as
    // well.
    for (const auto& [name, v] : channels)
        if (!(v >= 0.0f && v <= 1.0f)) errors.Fail(path + "." + name, "is " + Num(v) + ": channels run from 0 to 1");
}

}  // namespace

void SceneValuesLoader::Check(const BoardSceneValues& v, ConfigErrors& errors) {
    Positive(v.maxTubePosX, "maxTubePosX", errors);
    Positive(v.maxTubePosXDistance, "maxTubePosXDistance", errors);
    Positive(v.tubePosYDistance, "tubePosYDistance", errors);
    Positive(v.slotSpacing, "slotSpacing", errors);
    // Zero and negative positions are allowed here, unlike the distances above.
    Finite(v.bottomSlotY, "bottomSlotY", errors);
    // The fewest a dealt level needs: one full tube and the two empty ones.
    constexpr int FEWEST_TUBES = 3;
    if (v.regularTubes < FEWEST_TUBES || v.regularTubes > BoardLimits::REGULAR_TUBES)
        errors.Fail("regularTubes", "is " + Num(v.regularTubes) + ": it runs from " + Num(FEWEST_TUBES) + " to " +
                                        Num(BoardLimits::REGULAR_TUBES) + " (a dealt level has a full tube and two empty ones)");
    if (v.slotsPerTube < MAX_BALL_IN_TUBE || v.slotsPerTube > 2 * MAX_BALL_IN_TUBE)
        errors.Fail("slotsPerTube", "is " + Num(v.slotsPerTube) + ": a tube holds " + Num(MAX_BALL_IN_TUBE) + " to " +
                                        Num(2 * MAX_BALL_IN_TUBE) + " balls");
    // Slots count from 0, so the top one lies slotsPerTube - 1 steps above the bottom: bottomSlotY
    // 1, slotSpacing 0.5 and 4 slots give 1 + 0.5 * 3 = 2.5, and liftY must be greater. The max
    // keeps a slot count below 1 from giving a negative number of steps.
    const float topSlot = v.bottomSlotY + v.slotSpacing * static_cast<float>(std::max(v.slotsPerTube - 1, 0));
    if (!std::isfinite(v.liftY) || v.liftY <= topSlot)
        errors.Fail("liftY", "is " + Num(v.liftY) + ": a lifted ball hovers above the top slot (" + Num(topSlot) + ")");
    if (v.testNumberTube < 0 || v.testNumberTube > v.regularTubes)
        errors.Fail("testNumberTube", "is " + Num(v.testNumberTube) + ": it runs from 0 to regularTubes");
    for (std::size_t i = 0; i < v.tweenBounceValue.size(); ++i) {
        const BounceStep& s = v.tweenBounceValue[i];
        const std::string at = "tweenBounceValue[" + std::to_string(i) + "]";
        if (!(s.scale > 0.0f && s.scale <= 2.0f)) errors.Fail(at + ".scale", "is " + Num(s.scale) + ": it must be above 0 and at most 2");
        if (!(s.start >= 0.0f && s.start <= 1.0f)) errors.Fail(at + ".start", "is " + Num(s.start) + ": a fraction of the bounce, 0 to 1");
        // The length counts twice, for the squash and for its return: start 0.5 with length 0.25
        // ends at 1.0 and passes, while length 0.3 ends at 1.1 and fails.
        if (!(s.length >= 0.0f && s.start + 2.0f * s.length <= 1.0f))
            errors.Fail(at + ".length", "is " + Num(s.length) + ": the squash and its return must end within the bounce");
    }
    // Just a shortage fails; extra looks are accepted and have their channels checked like the
    // rest.
    if (static_cast<int>(v.ballColors.size()) < BoardLimits::BALL_LOOKS)
        errors.Fail("ballColors", "holds " + Num(static_cast<double>(v.ballColors.size())) + " looks: every colour id 0 to " +
                                      Num(BoardLimits::BALL_LOOKS - 1) + " needs one");
    for (std::size_t i = 0; i < v.ballColors.size(); ++i) Channels(v.ballColors[i], "ballColors[" + std::to_string(i) + "]", errors);
    Channels(v.tubeColor, "tubeColor", errors);
}

namespace {

// Success is judged by the error list alone, so a step that yields no text, no JSON or no record
// must have recorded its reason in errors.
SceneValuesLoad Finish(const std::optional<std::string>& text, ConfigErrors& errors) {
    SceneValuesLoad out;
    BoardSceneValues values;
    if (text)
        if (auto json = ConfigJson::ReadText(*text, errors))
            if (ConfigJson::ReadRecord(*json, values, errors)) SceneValuesLoader::Check(values, errors);
    out.errors = errors.Take();
    // Values that failed a rule stay behind in the local record and do not reach the caller.
    if (out.errors.empty()) out.board = values;
    return out;
}

}  // namespace

SceneValuesLoad SceneValuesLoader::Load(const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / SCENE_FOLDER / BOARD_FILE;
    ConfigErrors errors(path.string());
    return Finish(ConfigJson::ReadFileText(path, errors), errors);
}

SceneValuesLoad SceneValuesLoader::LoadText(std::string_view text, const std::string& file) {
    ConfigErrors errors(file);
    return Finish(std::string(text), errors);
}
