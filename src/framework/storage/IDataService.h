#pragma once
// A key-value store for values and whole records. Two interchangeable implementations sit in
// front of the device preference store: the plain PlayerPrefsModule and the secure
// SecurePlayerPrefsModule (digested key names, encrypted self-checking values).

#include <cstdint>
#include <functional>
#include <string>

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

    // The stored record, or the default when there is none. A stored text that does not read as
    // the record is logged, kept once under key + ".damaged" so the next save does not silently
    // destroy it, and reads as the default.
    template <Records::Described T>
    T GetObject(const std::string& key, const T& defaultValue) {
        const std::string text = GetString(key, "");
        if (text.empty()) return defaultValue;
        std::string error;
        if (auto record = JsonService().FromJson<T>(text, error)) return *record;
        KeepDamaged(key, text, error);
        return defaultValue;
    }

    static inline const std::string DAMAGED_SUFFIX = ".damaged";

protected:
    void KeepDamaged(const std::string& key, const std::string& text, const std::string& error);
};

}  // namespace ZEQ
