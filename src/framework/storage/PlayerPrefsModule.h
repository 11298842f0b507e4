#pragma once
// The plain store: values go to the device preference store as they are; a bool is the integer
// 1 or 0, a record the string of its JSON text.

#include <memory>

#include "framework/storage/IDataService.h"

namespace ZEQ {

class PlayerPrefsModule final : public IDataService {
public:
    explicit PlayerPrefsModule(std::shared_ptr<IJsonService> json) : jsonService(std::move(json)) {}

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    // -1 is the "not stored" sentinel: an absent key or a stored -1 gives the default.
    bool GetBool(const std::string& key, bool defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void Save() override;
    void Load(std::function<void()> callback) override;  // nothing to fetch; the callback is not called
    bool HasKey(const std::string& key) override;
    IJsonService& JsonService() override { return *jsonService; }

    std::shared_ptr<IJsonService> jsonService;
};

}  // namespace ZEQ
