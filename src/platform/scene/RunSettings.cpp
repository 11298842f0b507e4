/*
 * Puts the run settings back to the defaults their header initialisers give, and stores the screen
 * values together; the short Set derives the safe area from the full size.
 */
#include "platform/scene/RunSettings.h"

namespace Engine {

void Application::Reset() {
    s_Mode = RunMode::Player;
    s_Platform = RuntimePlatform::Android;
    s_TargetFrameRate = -1;
}

void Screen::Set(int width, int height, float dpi, Rect safeArea) {
    s_Width = width;
    s_Height = height;
    s_Dpi = dpi;
    s_SafeArea = safeArea;
}

void Screen::Set(int width, int height, float dpi) {
    Set(width, height, dpi, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
}

void Screen::Reset() { Set(1080, 1920, 420.0f); }

}  // namespace Engine
