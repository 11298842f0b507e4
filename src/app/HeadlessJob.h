#pragma once
// The headless run: the same scene without a window. With --frames N it runs N frames and
// prints a JSON summary; otherwise it reads driver commands, one JSON object per line.
// `stopRequested`, asked between lines and between frames, ends the run through the quit path.

#include <functional>
#include <iosfwd>

#include "app/Options.h"

namespace app {

int RunHeadless(const Options& options, std::istream& in, std::ostream& out,
                std::function<bool()> stopRequested = {});

}  // namespace app
