#pragma once
// The two texture loaders over a folder of built-in resources. A path names a resource below
// that folder without its file extension, "/" between folders:
//   LoadResource        the image file stored under the path (.png, .jpg, .jpeg, .bmp, .tga,
//                       first found in that order)
//   BinaryLoadResource  the raw data asset stored under the path (path + ".bytes"), whose bytes
//                       are an encoded image
// A path that is absolute or climbs out of the folder ("..") names no resource: a path from a
// configuration or a server must not read other files. Every failure is logged as an error.
// Images are decoded by stb_image to RGBA; sides above MAX_SIDE are refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "services/placeholders/ILoadResourceService.h"

namespace ZEQ {

// Decodes an encoded image (PNG, JPEG, BMP, TGA, ...); none, with the reason logged, when the
// bytes are not one. `what` names the source in the log.
std::optional<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& what);

class ResourceFolder {
public:
    static constexpr int MAX_SIDE = 8192;

    explicit ResourceFolder(std::filesystem::path root) : m_Root(std::move(root)) {}
    const std::filesystem::path& Root() const { return m_Root; }

    // The file for path + extension, or none when the path leaves the folder or is empty.
    std::optional<std::filesystem::path> Resolve(const std::string& path, const std::string& extension) const;

private:
    std::filesystem::path m_Root;
};

class LoadResource final : public ILoadResourceService {
public:
    explicit LoadResource(std::filesystem::path root) : m_Folder(std::move(root)) {}
    std::optional<Texture2D> LoadTexture2D(const std::string& path) override;

private:
    ResourceFolder m_Folder;
};

class BinaryLoadResource final : public ILoadResourceService {
public:
    static constexpr const char* EXTENSION = ".bytes";

    explicit BinaryLoadResource(std::filesystem::path root) : m_Folder(std::move(root)) {}
    std::optional<Texture2D> LoadTexture2D(const std::string& path) override;

private:
    ResourceFolder m_Folder;
};

}  // namespace ZEQ
