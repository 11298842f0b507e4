#pragma once
// Marks a configuration asset as changed and saves it, inside the authoring editor. This build
// has no authoring editor to save into, and in the game the call does nothing.

class EditorAssetHelper {
public:
    EditorAssetHelper() = delete;

    template <class Asset>
    static void SetDirtyAndSave(const Asset& /*asset*/) {}
};
