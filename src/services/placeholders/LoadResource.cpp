/*
 * Turns a resource path into a decoded RGBA picture. Both loaders follow the same path: Resolve
 * checks the name and builds the file path, ReadFile loads the whole file under a size limit, and
 * DecodeImage hands the bytes to stb_image and copies out the pixels. A step that fails returns an
 * empty optional, which the loaders pass on without trying anything further.
 */
#include "services/placeholders/LoadResource.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/scene/Log.h"

// The one place stb_image is compiled. Files are read here, so its own file reading is left out;
// the side limit keeps a damaged header from asking for a huge picture.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

namespace ZEQ {

// The header cannot see the stb_image macro, so the build stops here if the two limits ever drift
// apart.
static_assert(STBI_MAX_DIMENSIONS == ResourceFolder::MAX_SIDE);

namespace {

// 64 MiB, that is 67,108,864 bytes. The size is compared before the buffer is allocated, so an
// oversized file costs no memory.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u * 1024u * 1024u;

void Fail(const std::string& message) { Engine::Log::Error("LoadResource: " + message); }

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    if (size > MAX_FILE_BYTES) {
        Fail("\"" + file.string() + "\" is " + std::to_string(size) + " bytes, more than an image resource may be");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that became shorter after its size was taken. An empty file passes with 0 ==
    // 0 and is turned down by DecodeImage.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        Fail("could not read \"" + file.string() + "\"");
        return std::nullopt;
    }
    return bytes;
}

// The error_code overload makes a missing or inaccessible file a plain false instead of an
// exception.
bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

std::optional<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& what) {
    if (bytes.empty()) {
        Fail(what + " is empty, not an image");
        return std::nullopt;
    }
    // stb_image takes the length as an int, so the cast below is valid only up to INT_MAX.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        Fail(what + " is too large to decode");
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the image holds; channels receives the source's
    // own count, which must not be used to size the buffer.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        Fail(what + " is not a readable image (" + (reason ? reason : "unknown reason") + ")");
        return std::nullopt;
    }
    Texture2D texture;
    texture.width = width;
    texture.height = height;
    // Widened before multiplying. The largest picture, 8192 x 8192, needs 268,435,456 bytes.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    texture.rgba.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    return texture;
}

std::optional<std::filesystem::path> ResourceFolder::Resolve(const std::string& path,
                                                             const std::string& extension) const {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path relative(path);
    // Joining a rooted path with operator/ can discard m_Root altogether. The root name is tested
    // too because on Windows "C:a" has a drive but no root directory.
    if (relative.has_root_name() || relative.has_root_directory()) {
        Fail("\"" + path + "\" is absolute; a resource path is relative to the resources");
        return std::nullopt;
    }
    // Whole components are compared, so "a..b" is accepted, while "a/../b" is refused even though
    // it would end up inside the folder.
    for (const auto& part : relative)
        if (part == "..") {
            Fail("\"" + path + "\" leaves the resources");
            return std::nullopt;
        }
    // The extension is appended as text, so a dot in the name survives: "icons/v1.2" with ".png"
    // becomes "icons/v1.2.png".
    return m_Root / (path + extension);
}

std::optional<Texture2D> LoadResource::LoadTexture2D(const std::string& path) {
    static const char* const EXTENSIONS[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga"};
    if (path.empty()) return std::nullopt;
    // The first file that exists decides the result: if the .png is damaged, a .jpg beside it is
    // not tried.
    for (const char* extension : EXTENSIONS) {
        const auto file = m_Folder.Resolve(path, extension);
        // Resolve judges the path, not the extension, so another extension would only log the same
        // refusal again.
        if (!file) return std::nullopt;
        if (!IsRegularFile(*file)) continue;
        const auto bytes = ReadFile(*file);
        if (!bytes) return std::nullopt;
        return DecodeImage(*bytes, "texture \"" + path + "\"");
    }
    Fail("no texture \"" + path + "\" in the resources");
    return std::nullopt;
}

std::optional<Texture2D> BinaryLoadResource::LoadTexture2D(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const auto file = m_Folder.Resolve(path, EXTENSION);
    if (!file) return std::nullopt;
    if (!IsRegularFile(*file)) {
        Fail("no raw data asset \"" + path + "\" in the resources");
        return std::nullopt;
    }
    const auto bytes = ReadFile(*file);
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes, "raw data asset \"" + path + "\"");
}

}  // namespace ZEQ
