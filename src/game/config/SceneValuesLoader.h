#pragma once
// Reads the board's scene values from scene/board.json of an assets folder and checks them, so a
// bad value stops the program at start-up with the file, the field and the rule.

#include <filesystem>
#include <optional>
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
    static void Check(const BoardSceneValues& values, ConfigErrors& errors);
};
