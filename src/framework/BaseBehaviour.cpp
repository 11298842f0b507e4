/*
 * Holds the one table behind SingleFind, built on first use and emptied at every process reset.
 */
#include "framework/BaseBehaviour.h"

#include "platform/scene/ProcessState.h"

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { BaseBehaviour::ResetFindDictionary(); });
}

std::unordered_map<std::type_index, std::any>& BaseBehaviour::FindDictionary() {
    static std::unordered_map<std::type_index, std::any> dict;
    return dict;
}
