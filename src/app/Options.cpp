/*
 * Turns the command-line words into an Options value in one pass from left to right, and holds the
 * usage text. A word is either a bare switch or an option that consumes the word after it; the
 * first one that doesn't fit ends the parse with a message in `error`. Rules that involve two
 * options wait until the pass is over. Nothing is printed or run here: the caller gets the values
 * or the message.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/HeadlessDriver.h"

namespace app {

namespace {
// Succeeds only if the whole text is one number that fits 64 bits. from_chars stops at the first
// character it can't use, so "12x" leaves ptr short of end and is refused; empty text, a leading
// space or "+5" set ec.
bool ParseInt(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// The words solve, balance and import appear here, but ParseOptions has no case for them: given
// one, it answers "unknown option".
std::string Usage() {
    return "usage: huestack solve [--fewest] [--no-rule] [--bonus] [--seconds S] [--memory MIB] < LEVEL\n"
           "       huestack balance [--levels A..B] [--deals K] [--tables all|v0,v2,...] --out DIR (more: balance --help)\n"
           "       huestack import --asset FILE (--csv CSV | --sheet URL) [--type T] [--dry-run] [--assets DIR]\n"
           "       huestack [--headless] [--frames N] [--data-dir DIR] [--assets DIR] [--mode device|editor]\n"
           "                [--platform android|ios] [--seed N] [--device phone|tablet|landscape]\n"
           "                [--ads mediation|waterfall]\n"
           "                [--screenshot FILE] [--script FILE]\n"
           "                [--consent-state 0|1|2|3|never] [--consent-latency SECONDS] [--privacy-url ADDRESS]\n"
           "  without --headless the board runs in a window; --frames N stops it after N frames,\n"
           "  --screenshot FILE writes the last frame as PNG (after 30 frames unless --frames says),\n"
           "  --script FILE runs driver commands (JSON lines, as --headless reads) before the frames,\n"
           "  --ads waterfall shows interstitial and rewarded ads from the configured eCPM waterfall;\n"
           "  --consent-state and --consent-latency set what the ad SDK stand-in answers the consent\n"
           "  gate (over sdk/ad_network.json), --privacy-url the page the consent screen opens;\n"
           "  solve reads a level (JSON record or developer level text) and prints whether and how it is won;\n"
           "  balance deals, solves and paces many levels and writes CSV files and plots (docs/balancing.md);\n"
           "  import fills a configuration file's list from a spreadsheet sheet (docs/import.md)\n";
}

// `error` is written only on failure, and the partly filled options are then dropped. A repeated
// option overwrites its earlier value, so the last one counts.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop's own ++i then moves to the next option. The value
        // is taken as it stands, leading dashes included, which lets "--seed -5" work. `a` still
        // refers to the option's own word, so later messages name it correctly.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still fails the whole
            // call.
            o.help = true;
        } else if (a == "--frames" || a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::int64_t n = 0;
            // Only a frame count must not be negative; a seed may be any 64-bit integer.
            if (!ParseInt(v, n) || (a == "--frames" && n < 0)) {
                error = a + " takes a whole number" + (a == "--frames" ? " of at least 0" : "") + ", not \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--frames" ? o.frames : o.seed) = n;
        } else if (a == "--screenshot") {
            // Stricter than value(): "--screenshot --headless" is an error here rather than a
            // picture named "--headless". rfind with position 0 tests the prefix only.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = "--screenshot needs a file name to write the PNG to" +
                        (i + 1 < args.size() && !args[i + 1].empty() ? ", not the option \"" + args[i + 1] + "\"" : std::string());
                return std::nullopt;
            }
            o.screenshot = args[++i];
        } else if (a == "--consent-state") {
            if (!value(v)) return std::nullopt;
            if (v == "never") {
                // A state and "never" exclude each other, so each branch clears the other's field:
                // "2" followed by "never" leaves no state set.
                o.consentNever = true;
                o.consentState.reset();
            } else if (v == "0" || v == "1" || v == "2" || v == "3") {
                o.consentState = v[0] - '0';
                o.consentNever = false;
            } else {
                error = "--consent-state takes 0, 1, 2, 3 or never, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--consent-latency") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const double seconds = v.empty() ? -1.0 : std::strtod(v.c_str(), &end);
            // strtod stops at the first character it can't read, so "5s" leaves `end` before the
            // end of the text. isfinite is needed for "nan", which would pass both range
            // comparisons.
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(seconds) || seconds < 0.0 ||
                seconds > 86400.0) {
                error = "--consent-latency takes a number of seconds from 0 to 86400, not \"" + v + "\"";
                return std::nullopt;
            }
            o.consentLatency = seconds;
        } else if (a == "--privacy-url") {
            if (!value(o.privacyUrl)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            // An empty name would quietly fall back to the player's own folder.
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder name, not an empty text";
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--mode" || a == "--platform" || a == "--device" || a == "--ads") {
            if (!value(v)) return std::nullopt;
            // Each option is paired with its own words, so "--mode phone" fails although "phone"
            // suits --device.
            const bool ok = (a == "--mode" && (v == "device" || v == "editor")) ||
                            (a == "--platform" && (v == "android" || v == "ios")) ||
                            (a == "--device" && (v == "phone" || v == "tablet" || v == "landscape")) ||
                            (a == "--ads" && (v == "mediation" || v == "waterfall"));
            if (!ok) {
                error = a + " does not take \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--mode" ? o.mode : a == "--platform" ? o.platform : a == "--device" ? o.device : o.ads) = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // The summary run is one `frames` command: the same cap.
    if (o.headless && o.frames && *o.frames > HeadlessDriver::MAX_FRAMES) {
        error = "--frames with --headless takes a whole number from 0 to " + std::to_string(HeadlessDriver::MAX_FRAMES) +
                " (an hour of frames), not " + std::to_string(*o.frames);
        return std::nullopt;
    }
    // Tested after the loop, like the cap above, so the order of the two options on the command
    // line doesn't matter.
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws the window, so it does not go with --headless";
        return std::nullopt;
    }
    // Options not given keep the defaults from the struct; `frames` and `seed` stay unset, which
    // differs from a given 0.
    return o;
}

}  // namespace app
