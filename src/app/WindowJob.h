#pragma once
// The windowed run: the game scene in a desktop window, drawn and played with the mouse.
// With --frames N it stops after N frames; with --screenshot FILE it writes the last one as PNG.

#include "app/Options.h"

namespace app {

// The process's exit status: 0, 1 when no window could be opened or the screenshot failed.
int RunWindow(const Options& options);

}  // namespace app
