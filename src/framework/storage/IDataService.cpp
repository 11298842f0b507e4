/*
 * Handles stored text that may be unreadable: Parse reports why a text fails, and KeepDamaged logs
 * the reason and keeps a copy.
 */
#include "framework/storage/IDataService.h"

namespace ZEQ {

void IDataService::KeepDamaged(const std::string& key, const std::string& text, const std::string& error) {
    const std::string damagedKey = key + DAMAGED_SUFFIX;
    // A later failure under the same key must not overwrite the first copy.
    const bool first = !HasKey(damagedKey);
    if (first) SetString(damagedKey, text);
    Engine::Log::Error("Stored record \"" + key + "\" cannot be read (" + error + "); it reads as the default" +
                       (first ? ", and its text is kept under \"" + damagedKey + "\"" : ""));
}

std::optional<Records::Json> JsonDotNetModule::Parse(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "the text is empty";
        return std::nullopt;
    }
    // The false argument turns exceptions off, so bad input returns a discarded value. Any JSON
    // value passes, even a bare 5.
    Records::Json json = Records::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "the text is not JSON";
        return std::nullopt;
    }
    return json;
}

}  // namespace ZEQ
