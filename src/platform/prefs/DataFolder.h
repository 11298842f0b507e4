#pragma once
// Where the app keeps its files on the desktop. The app's --data-dir option replaces it.

#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// $XDG_DATA_HOME/huestack, else ~/.local/share/huestack (the home folder from $HOME, else the
// user database). A relative $XDG_DATA_HOME is ignored, as the XDG rules say. Empty when no home
// folder is known. Nothing is created here.
std::optional<std::filesystem::path> DefaultDataFolder();

// Creates the folder and any missing parents, owner-only (0700). True when it exists as a folder
// afterwards; otherwise error says why. Existing folders keep their permissions.
bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace Platform
