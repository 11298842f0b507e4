#pragma once
// The parameters of one analytics event: string keys with a text or a number each, kept in the
// order they were first set. Set on a key already present keeps its place and takes the new
// value. Events travel with a shared map: the hub adds its entries to the caller's own map, and a
// module that holds an event back keeps that same map.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ZEQ {

using AnalyticValue = std::variant<std::string, std::int64_t, double>;

class AnalyticParams {
public:
    using Pair = std::pair<std::string, AnalyticValue>;

    AnalyticParams() = default;
    AnalyticParams(std::initializer_list<Pair> pairs) {
        for (const auto& p : pairs) Set(p.first, p.second);
    }

    AnalyticParams& Set(const std::string& key, AnalyticValue value);
    AnalyticParams& Set(const std::string& key, const char* text) { return Set(key, AnalyticValue(std::string(text))); }
    AnalyticParams& Set(const std::string& key, int number) { return Set(key, AnalyticValue(std::int64_t{number})); }
    AnalyticParams& Set(const std::string& key, float number) { return Set(key, AnalyticValue(double{number})); }

    const AnalyticValue* Find(std::string_view key) const;
    const std::vector<Pair>& Pairs() const { return m_Pairs; }
    std::size_t Size() const { return m_Pairs.size(); }

private:
    std::vector<Pair> m_Pairs;
};

using AnalyticParamsPtr = std::shared_ptr<AnalyticParams>;

// The value as the log writes it: a text as it is, a number in its shortest decimal form.
std::string AnalyticValueText(const AnalyticValue& value);

}  // namespace ZEQ
