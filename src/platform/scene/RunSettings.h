#pragma once
// Settings of the run that the game branches on. They are settings rather than compile-time
// switches so that tests cover the editor and the player build, Android and iOS, in one binary.

#include <string>

namespace Engine {

enum class RuntimePlatform { Android, IPhonePlayer };
enum class RunMode { Player, Editor };

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Application {
public:
    static bool IsEditor() { return s_Mode == RunMode::Editor; }
    static RunMode Mode() { return s_Mode; }
    static void SetMode(RunMode mode) { s_Mode = mode; }
    static RuntimePlatform Platform() { return s_Platform; }
    static void SetPlatform(RuntimePlatform platform) { s_Platform = platform; }
    static int TargetFrameRate() { return s_TargetFrameRate; }  // -1: no limit
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
    static void Reset();

private:
    static inline RunMode s_Mode = RunMode::Player;
    static inline RuntimePlatform s_Platform = RuntimePlatform::Android;
    static inline int s_TargetFrameRate = -1;
};

// The device screen in pixels. The desktop window sets it from its device preset.
class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static float Dpi() { return s_Dpi; }
    static Rect SafeArea() { return s_SafeArea; }  // origin bottom-left, in pixels
    static void Set(int width, int height, float dpi, Rect safeArea);
    static void Set(int width, int height, float dpi);  // the whole screen is safe
    static void Reset();

private:
    static inline int s_Width = 1080;
    static inline int s_Height = 1920;
    static inline float s_Dpi = 420.0f;
    static inline Rect s_SafeArea{0, 0, 1080, 1920};
};

}  // namespace Engine
