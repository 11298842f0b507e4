#pragma once
// Reads the board's scene values from scene/board.json of an assets folder and checks them, so a
// bad value stops the program at start-up with the file, the field and the rule.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardSceneValues.h"
#include "platform/json/ConfigError.h"

struct SceneValuesLoad {
    std::optional<BoardSceneValues> board;  // present exactly when errors is empty
    std::vector<ConfigError> errors;
};

class SceneValuesLoader {
public:
    static constexpr const char* SCENE_FOLDER = "scene";
    static constexpr const char* BOARD_FILE = "board.json";

    static SceneValuesLoad Load(const std::filesystem::path& assetsFolder);
    // The same from the file's text; `file` names the file in the errors.
    static SceneValuesLoad LoadText(std::string_view text, const std::string& file);
    static void Check(const BoardSceneValues& values, ConfigErrors& errors);
};
