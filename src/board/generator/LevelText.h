#pragma once
// JSON text of what the generator makes, for its log lines and the command-line tool:
//   LevelJsonText   {"numberTube":9,"ballToRemove":3,"tubeData":[{"balls":[0,2,1,1]},...]}
//                   from the level record's field description, like every record's JSON
//   LayoutJsonText  [[0,0,0,0],[1,1,1,1],[],[]]   (each inner list a tube, top ball first)
//   LevelFromDeveloperText  the developer's level text "0, 1, 1, 0, 2, ...": comma-separated colour
//                   ids, every four filling one tube with the last of the four on top, plus two
//                   empty tubes; nothing (and the reason) for an empty entry or one that is not
//                   a whole number

#include <optional>
#include <string>
#include <vector>

#include "game/records/LevelData.h"

std::string LevelJsonText(const LevelData& level);
std::string LayoutJsonText(const std::vector<std::vector<int>>& layout);
std::optional<LevelData> LevelFromDeveloperText(const std::string& text, std::string& reason);
