#pragma once
// The pooled records by name, for the driver and developer tools: read one as JSON, or set some
// of its fields (a member the record does not have, a read-only property or a mistyped value is
// refused and changes nothing).

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devtools {

std::vector<std::string> PooledRecordTypes();
std::optional<nlohmann::ordered_json> PooledRecord(const std::string& type);
// Empty on success, else why the fields were refused.
std::optional<std::string> SetPooledRecord(const std::string& type, const nlohmann::json& fields);

}  // namespace devtools
