#pragma once
// The window in a web page (the browser build only): the canvas fills the page at the device's
// pixel ratio, the page's safe-area insets (CSS env(safe-area-inset-*)) become the screen's safe
// area, a hidden page pauses the application and a shown one resumes it, and the browser's
// animation frames run the world's frames and draw them (nothing is drawn when nothing changed).
//
//   Start(window, beforeFrame)   from main(); returns at once, the frames go on from the browser.
//                                beforeFrame runs at the start of each frame (may be empty)
//   FitCanvas()                  sizes the canvas to the page again (the page calls it on resize)
//   LastFrameMs()                how long the last frame took (world step and drawing), ms

#include <functional>

#include "platform/window/Window.h"

namespace Desktop::BrowserPage {

void Start(Window& window, std::function<void()> beforeFrame);
void FitCanvas();
double LastFrameMs();

}  // namespace Desktop::BrowserPage
