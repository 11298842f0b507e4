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
    std::string device = "phone";        // --device phone|tablet|landscape
    std::string ads = "mediation";       // --ads mediation|waterfall: the eCPM waterfall in front of the mediation module
    std::string screenshot;              // --screenshot FILE: the window writes its last frame here as PNG
    // The ad SDK stand-in's consent answer, over its asset values: --consent-state 0|1|2|3 (the
    // consent dialog state it reports) or never (it never reports its start), and
    // --consent-latency SECONDS (from a start-up request to that report).
    std::optional<int> consentState;
    bool consentNever = false;
    std::optional<double> consentLatency;
    std::string privacyUrl;              // --privacy-url ADDRESS: the consent screen's privacy page
    bool help = false;
};

// Parses argv; on a bad option returns nothing and sets error to a message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace app
