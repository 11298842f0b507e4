#pragma once
// The screens' font: DejaVu Sans Bold, rasterised at a few sizes into the ImGui font atlas of
// the current context, so text of any size is drawn from the nearest larger copy (sharp when
// scaled down, never blown up from a small one).
//
//   Load(path)   builds the atlas; a missing or unreadable file is logged as an error and the
//                text falls back to ImGui's default font. The atlas keeps only its image after
//   Pick(px)     the copy to draw text of that pixel height with
// ImGui's own default font stays the atlas's first font, so ImGui windows keep their look.

#include <filesystem>
#include <string>
#include <vector>

struct ImFont;

namespace Gui {

class Fonts {
public:
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr float SIZES[] = {24.0f, 48.0f, 96.0f};

    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // True when the file's font is in the atlas; false (logged) when text uses the fallback.
    bool Load(const std::filesystem::path& path = DEFAULT_PATH);
    bool Loaded() const { return !m_Sizes.empty(); }
    ImFont* Pick(float pixelSize) const;

private:
    std::vector<unsigned char> m_Data;  // the atlas reads the file from here while it builds; freed after
    std::vector<ImFont*> m_Sizes;       // ascending
    ImFont* m_Fallback = nullptr;
};

}  // namespace Gui
