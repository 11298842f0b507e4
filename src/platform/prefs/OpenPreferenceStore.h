#pragma once
// Opens the device preference store of a data folder, and never fails: every fault is logged as
// an error and leaves the app with a working store.
//
// - The store is folder/PREFERENCE_FILE_NAME, a SqlitePreferenceStore; the folder is created
//   owner-only (0700) and the file 0600.
// - A file that is not a readable store (damaged, empty, or not ours) is moved aside to
//   "<file>.corrupt-<UTC time>" with its journal, if any, and a new store begins, so nothing is
//   destroyed.
// - A folder or file that cannot be written (permissions, locked by another process, no such
//   place) gives a MemoryPreferenceStore holding whatever could still be read: the run goes on,
//   but nothing is kept after it. A file locked by another connection is read as it stands.

#include <filesystem>
#include <memory>

#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace Platform {

inline constexpr const char* PREFERENCE_FILE_NAME = "preferences.sqlite";

std::shared_ptr<IPreferenceStore> OpenPreferenceStore(const std::filesystem::path& folder,
                                                      SqlitePreferenceStore::Options options = {});

}  // namespace Platform
