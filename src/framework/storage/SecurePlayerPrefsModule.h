/*
 * Declares two stores with the same interface, so that code written against IDataService can run
 * on either one. They differ in the preferences class behind them, and so in how entries are named
 * and encrypted; a value written through one is not meant to be read through the other. Neither
 * object keeps stored values itself: its one field is the JSON service, which the base class uses
 * to turn records into text and back.
 */
#pragma once
// The secure store bound on devices: every operation goes through SecurityPlayerPrefs.

#include <memory>

#include "framework/storage/IDataService.h"

namespace ZEQ {

class SecurePlayerPrefsModule final : public IDataService {
public:
    // The service must not be null: JsonService() dereferences it unchecked, and each record read
    // or write may go through it.
    explicit SecurePlayerPrefsModule(std::shared_ptr<IJsonService> json) : jsonService(std::move(json)) {}

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    // A caller cannot tell a missing flag from a stored one by the result alone; HasKey answers
    // that.
    bool GetBool(const std::string& key, bool defaultValue) override;  // the same -1 sentinel
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void Save() override;
    void Load(std::function<void()> callback) override;
    bool HasKey(const std::string& key) override;
    // Gives ReadObject the raw text to keep under the key with ".damaged" added, before a later
    // save replaces the entry.
    std::optional<std::string> DamagedText(const std::string& key) override;
    IJsonService& JsonService() override { return *jsonService; }

    std::shared_ptr<IJsonService> jsonService;
};

// The authoring editor's secure store: the same operations over the editor's encrypted
// preferences utility, whose entries stay readable with the editor's own tools.
class SecurePlayerPrefsUtilModule final : public IDataService {
public:
    explicit SecurePlayerPrefsUtilModule(std::shared_ptr<IJsonService> json)
        : jsonService(std::move(json)) {}

    void SetInt(const std::string& key, std::int32_t value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    bool GetBool(const std::string& key, bool defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void Save() override;
    // Returns at once and ignores the callback; values can be read without calling it first.
    void Load(std::function<void()> callback) override;
    bool HasKey(const std::string& key) override;
    std::optional<std::string> DamagedText(const std::string& key) override;
    IJsonService& JsonService() override { return *jsonService; }

    // Shared ownership keeps the JSON service alive as long as this store, so the reference from
    // JsonService() must not outlive the store unless someone else holds the service too.
    std::shared_ptr<IJsonService> jsonService;
};

}  // namespace ZEQ
