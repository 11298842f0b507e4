/*
 * Backs the pool's templates with three process-wide containers: records by type, shared component
 * maps by record type, and a list that also holds the unshared maps, so that Remove and RemoveAll
 * reach both kinds.
 */
#include "framework/Pool.h"

#include "platform/scene/ProcessState.h"

namespace ZEQ {

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { Pool::Reset(); });
}

std::unordered_map<std::type_index, std::shared_ptr<void>>& Pool::Dict() {
    // Being local to the function, the map is built on first use, even from another file's static
    // initialiser.
    static std::unordered_map<std::type_index, std::shared_ptr<void>> dict;
    return dict;
}

std::unordered_map<std::type_index, std::shared_ptr<IComponentMap>>& Pool::DictMap() {
    static std::unordered_map<std::type_index, std::shared_ptr<IComponentMap>> dict;
    return dict;
}

std::vector<std::shared_ptr<IComponentMap>>& Pool::ListMap() {
    static std::vector<std::shared_ptr<IComponentMap>> list;
    return list;
}

void Pool::Remove(int objID) {
    for (auto& map : ListMap()) map->Remove(objID);
}

void Pool::RemoveAll() {
    for (auto& map : ListMap()) map->RemoveAll();
}

void Pool::Reset() {
    Dict().clear();
    DictMap().clear();
    ListMap().clear();
}

}  // namespace ZEQ
