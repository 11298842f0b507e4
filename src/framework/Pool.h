#pragma once
// The process-wide store of shared records, one instance per type: Get<T>() hands out the shared
// T, made with its defaults on first demand. Also the shared component map of each record type.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/ComponentMap.h"
#include "platform/scene/Log.h"

namespace ZEQ {

class Pool {
public:
    template <class T>
    static std::shared_ptr<T> Get() {
        auto& dict = Dict();
        auto& slot = dict[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

    template <class T>
    static void Set(std::shared_ptr<T> t) {
        if (!t) {
            Engine::Log::Error("Cannot set null object to Pool");
            return;
        }
        Dict()[std::type_index(typeid(T))] = std::move(t);
    }

    template <class T>
    static std::shared_ptr<ComponentMap<T>> GetMap() {
        auto& slot = DictMap()[std::type_index(typeid(T))];
        if (!slot) {
            auto map = std::make_shared<ComponentMap<T>>();
            ListMap().push_back(map);
            slot = map;
        }
        return std::static_pointer_cast<ComponentMap<T>>(slot);
    }

    // A new, unshared map; the argument is not used.
    template <class T>
    static std::shared_ptr<ComponentMap<T>> NewMap(const std::shared_ptr<ComponentMap<T>>& /*map*/ = nullptr) {
        auto map = std::make_shared<ComponentMap<T>>();
        ListMap().push_back(map);
        return map;
    }

    static void Remove(int objID);
    static void RemoveAll();
    static void Reset();  // test-only

private:
    static std::unordered_map<std::type_index, std::shared_ptr<void>>& Dict();
    static std::unordered_map<std::type_index, std::shared_ptr<IComponentMap>>& DictMap();
    static std::vector<std::shared_ptr<IComponentMap>>& ListMap();
};

}  // namespace ZEQ
