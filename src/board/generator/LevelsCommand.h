#pragma once
// The command line of huestack-levels, so level generation runs without the game or a window:
//
//   huestack-levels generate SEED COLOURS [--no-rule] [--count K]
//
// seeds every random source from SEED (SeedAllRandomSources), generates the level with SEED as
// the level seed, and prints it as one line of JSON. The same arguments print the same level.
// With --count K it prints K levels, one a line, for the seeds SEED to SEED + K - 1: line k is
// the level `generate SEED+k COLOURS` prints.
// Returns the process exit code: 0 (--help prints the usage on `out`), or 2 with the usage on
// `err` for arguments it cannot use, a colour count outside 1 .. MaxColours among them.

#include <ostream>
#include <string>
#include <vector>

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
