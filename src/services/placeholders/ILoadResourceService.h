#pragma once
// Textures from the application's built-in resources, by a path relative to them.

#include <optional>
#include <string>

#include "services/placeholders/Texture2D.h"

namespace ZEQ {

class ILoadResourceService {
public:
    virtual ~ILoadResourceService() = default;

    // None for an empty path, a missing resource or one that does not decode; never throws.
    virtual std::optional<Texture2D> LoadTexture2D(const std::string& path) = 0;
};

}  // namespace ZEQ
