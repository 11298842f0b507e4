#pragma once
// Command-line options of huestack.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;  // --frames N: run N frames, print a summary, exit
    std::string dataDir;                 // --data-dir DIR
    std::string assetsDir;               // --assets DIR: configuration and scene values from there
    std::string script;                  // --script FILE: driver commands run before the window's frames
    bool windowed = false;               // set by main(): the run has a window
    std::string mode = "device";         // --mode device|editor
    std::string platform = "android";    // --platform android|ios
    std::optional<std::int64_t> seed;    // --seed N
    std::string device = "phone";        // --device phone|tablet
    std::string ads = "mediation";       // --ads mediation|waterfall: the eCPM waterfall in front of the mediation module
    std::string screenshot;              // --screenshot FILE: the window writes its last frame here as PNG
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets error to a message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace app
