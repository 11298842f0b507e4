#pragma once
// Text forms of levels: the JSON text of what the generator makes, for its log lines and the
// command-line tool, and the developer's short level text.

#include <optional>
#include <string>
#include <vector>

#include "game/records/LevelData.h"

// {"numberTube":9,"ballToRemove":3,"tubeData":[{"balls":[0,2,1,1]},...]}, from the level
// record's field description, like every record's JSON.
std::string LevelJsonText(const LevelData& level);
// [[0,0,0,0],[1,1,1,1],[],[]]: each inner list a tube, top ball first.
std::string LayoutJsonText(const std::vector<std::vector<int>>& layout);

// The developer's comma-separated colour ids as a level: every four entries fill one tube, the
// last of the four ending on top, plus two empty tubes. Nothing (and the reason) for a text
// with an empty entry or an entry that is not a whole number. Whether the board can show the
// level is the board's to say.
std::optional<LevelData> ParseLevelText(const std::string& text, std::string& reason);
