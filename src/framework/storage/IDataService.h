#pragma once
// A key-value store for values and whole records. Two interchangeable implementations sit in
// front of the device preference store: the plain PlayerPrefsModule and the secure
// SecurePlayerPrefsModule (digested key names, encrypted self-checking values).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "framework/storage/IJsonService.h"
#include "platform/scene/Log.h"

namespace ZEQ {

class IDataService {
public:
    virtual ~IDataService() = default;

    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void Save() = 0;
    virtual void Load(std::function<void()> callback) = 0;  // for stores fetched before use
    virtual bool HasKey(const std::string& key) = 0;

    virtual IJsonService& JsonService() = 0;

    // A record as its JSON text under the key.
    template <Records::Described T>
    void SetObject(const std::string& key, const T& value) {
        SetString(key, JsonService().ToJson(value));
    }

    // What reading a stored record found.
    enum class Found { Absent, Read, Damaged };

    // The stored record into `out`, which an absent or damaged one leaves as it is. A damaged
    // record (a text that does not read as the record, or an entry that fails the store's own
    // check) is logged and its text kept once under key + ".damaged", so the next save does not
    // silently destroy it.
    template <Records::Described T>
    Found ReadObject(const std::string& key, T& out) {
        const std::string text = GetString(key, "");
        if (text.empty()) {
            const auto damaged = DamagedText(key);
            if (!damaged) return Found::Absent;
            KeepDamaged(key, *damaged, "the entry fails the store's check");
            return Found::Damaged;
        }
        std::string error;
        if (auto record = JsonService().FromJson<T>(text, error)) {
            out = std::move(*record);
            return Found::Read;
        }
        KeepDamaged(key, text, error);
        return Found::Damaged;
    }

    // The stored record, or the default when there is none or it is damaged (see ReadObject).
    template <Records::Described T>
    T GetObject(const std::string& key, const T& defaultValue) {
        T out = defaultValue;
        ReadObject(key, out);
        return out;
    }

    // The stored text of an entry that is there but fails this store's own check (the secure
    // store's digest); nothing when it is absent or reads well. Such an entry reads as absent.
    virtual std::optional<std::string> DamagedText(const std::string& /*key*/) { return std::nullopt; }

    static inline const std::string DAMAGED_SUFFIX = ".damaged";

protected:
    void KeepDamaged(const std::string& key, const std::string& text, const std::string& error);
};

}  // namespace ZEQ
