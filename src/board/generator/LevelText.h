#pragma once
// JSON text of what the generator makes, for its log lines and the command-line tool, and the
// developer's level text read as a level.

#include <optional>
#include <string>
#include <vector>

#include "game/records/LevelData.h"

// {"numberTube":9,"ballToRemove":3,"tubeData":[{"balls":[0,2,1,1]},...]}, from the level
// record's field description, like every record's JSON.
std::string LevelJsonText(const LevelData& level);
// [[0,0,0,0],[1,1,1,1],[],[]]: each inner list a tube, top ball first.
std::string LayoutJsonText(const std::vector<std::vector<int>>& layout);
// The developer's level text "0, 1, 1, 0, 2, ...": comma-separated colour ids, every four
// filling one tube with the last of the four on top, plus two empty tubes. Nothing (and the
// reason) for an empty entry or one that is not a whole number.
std::optional<LevelData> LevelFromDeveloperText(const std::string& text, std::string& reason);
