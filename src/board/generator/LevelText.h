#pragma once
// JSON text of what the generator makes, for its log lines and the command-line tool.

#include <string>
#include <vector>

#include "game/records/LevelData.h"

// {"numberTube":9,"ballToRemove":3,"tubeData":[{"balls":[0,2,1,1]},...]}, from the level
// record's field description, like every record's JSON.
std::string LevelJsonText(const LevelData& level);
// [[0,0,0,0],[1,1,1,1],[],[]]: each inner list a tube, top ball first.
std::string LayoutJsonText(const std::vector<std::vector<int>>& layout);
