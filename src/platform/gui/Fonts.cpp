#include "platform/gui/Fonts.h"

#include <imgui.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/scene/Log.h"

namespace Gui {

namespace {

// Basic Latin, Latin-1, and the close mark of the ad cover.
constexpr ImWchar GLYPHS[] = {0x0020, 0x00FF, 0x2715, 0x2715, 0};

// TrueType, OpenType and collection files start with one of these.
bool LooksLikeFont(const std::vector<unsigned char>& data) {
    if (data.size() < 12) return false;
    static const std::array<std::array<unsigned char, 4>, 4> tags = {{
        {0x00, 0x01, 0x00, 0x00}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}}};
    for (const auto& tag : tags)
        if (std::memcmp(data.data(), tag.data(), tag.size()) == 0) return true;
    return false;
}

}  // namespace

bool Fonts::Load(const std::filesystem::path& path) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (atlas.Fonts.empty()) atlas.AddFontDefault();
    m_Fallback = atlas.Fonts[0];
    m_Sizes.clear();

    auto fail = [&](const std::string& why) {
        Engine::Log::Error("Gui: cannot load the font " + path.string() + ": " + why +
                           "; text is drawn with the default font");
        m_Data.clear();
        return false;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("the file cannot be opened");
    m_Data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) return fail("the file cannot be read");
    // The atlas builder asserts on data it cannot parse, so only font files get that far.
    if (!LooksLikeFont(m_Data)) return fail("it is not a TrueType or OpenType file");

    for (const float size : SIZES) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = size < 40.0f ? 2 : 1;
        config.OversampleV = 1;
        std::snprintf(config.Name, sizeof(config.Name), "DejaVu Sans Bold %.0fpx", static_cast<double>(size));
        ImFont* font = atlas.AddFontFromMemoryTTF(m_Data.data(), static_cast<int>(m_Data.size()), size, &config, GLYPHS);
        if (!font) return fail("the atlas refused it");
        m_Sizes.push_back(font);
    }
    if (!atlas.Build()) {
        // Start the atlas again with only the default font, so the back end still has a texture.
        atlas.Clear();
        m_Fallback = atlas.AddFontDefault();
        m_Sizes.clear();
        return fail("its glyphs cannot be rasterised");
    }
    // Built: the glyphs are in the atlas's image, so the font file and the atlas's copy of it
    // for every size (about 3 MB) are not read again.
    atlas.ClearInputData();
    m_Data.clear();
    m_Data.shrink_to_fit();
    return true;
}

ImFont* Fonts::Pick(float pixelSize) const {
    for (ImFont* font : m_Sizes)
        if (font->FontSize >= pixelSize) return font;
    if (!m_Sizes.empty()) return m_Sizes.back();
    if (m_Fallback) return m_Fallback;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

}  // namespace Gui
