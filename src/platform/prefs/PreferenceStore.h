#pragma once
// The device preference store: integer, float and string values by key. Writes are visible at
// once; Flush makes them durable. One value per key: reading it as another kind gives the
// default. The game reaches the store of the run through Preferences::Store(); on the device that
// is a SqlitePreferenceStore (see OpenPreferenceStore.h).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace Platform {

using PreferenceValue = std::variant<std::int32_t, float, std::string>;

class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual bool Flush() = 0;  // false when the writes could not be made durable
    // Flushes that failed so far in this store's life, and why the last one did: how a caller
    // that did not see Flush's answer (a save deep in the game) can still tell the player.
    virtual std::uint64_t FailedFlushes() const { return 0; }
    virtual std::string LastFlushError() const { return {}; }
    // Every entry as stored, key to value: what the developer tools and the driver show.
    virtual std::map<std::string, PreferenceValue> Entries() const = 0;
};

// Keeps everything in memory: unit tests, and the fallback when no file can be written.
class MemoryPreferenceStore final : public IPreferenceStore {
public:
    MemoryPreferenceStore() = default;
    explicit MemoryPreferenceStore(std::map<std::string, PreferenceValue> values)
        : m_Values(std::move(values)) {}

    void SetInt(const std::string& key, std::int32_t value) override { m_Values[key] = value; }
    void SetFloat(const std::string& key, float value) override { m_Values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { m_Values[key] = value; }
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override { return m_Values.count(key) != 0; }
    void DeleteKey(const std::string& key) override { m_Values.erase(key); }
    void DeleteAll() override { m_Values.clear(); }
    bool Flush() override { return true; }
    std::map<std::string, PreferenceValue> Entries() const override { return m_Values; }

    const std::map<std::string, PreferenceValue>& Values() const { return m_Values; }

private:
    std::map<std::string, PreferenceValue> m_Values;
};

class Preferences {
public:
    // The store of this run; a memory store until the app installs the device store.
    static IPreferenceStore& Store();
    static std::shared_ptr<IPreferenceStore> Shared();
    static void SetStore(std::shared_ptr<IPreferenceStore> store);
    static void Reset();  // a fresh memory store
};

}  // namespace Platform
