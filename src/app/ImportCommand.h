#pragma once
// huestack import: a sheet of a spreadsheet into a configuration file, for designers.
//
//   huestack import --asset FILE (--csv CSV | --sheet URL) [--type T] [--dry-run] [--assets DIR]
//
// Runs in editor mode. FILE's record type comes from its name when it is one of the game's
// configuration files (difficulty_v1.json ...), else from --type (DifficultyConfig, LevelList,
// BaseGameConfig, GameResources, InterDelayConfig, GameExtras). The table comes from the CSV file,
// or is downloaded from the spreadsheet page URL (the export address built with
// devtools/google_sheet.json of the assets folder, DIR or the game's own). The table's rows
// replace the list the file holds, as the spreadsheet import maps them (docs/import.md).
//
// Prints "<asset> Change Count: <n>" and then "wrote FILE", "FILE unchanged" (nothing to write:
// the file is left as it is) or, with --dry-run, "dry run: FILE not written".
// Returns 0 when done, 1 with the reason on `err` for a file or sheet it refuses (nothing
// written), 2 for arguments it cannot use.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
