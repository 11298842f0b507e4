/*
 * Owns the single registry table that the header's templates share, and empties it at process
 * reset.
 */
#include "framework/Controllers.h"

#include "platform/scene/ProcessState.h"

namespace {
const bool s_Registered = Engine::RegisterProcessReset([] { Controllers::Reset(); });
}

std::unordered_map<std::type_index, Controllers::Entry>& Controllers::Dict() {
    static std::unordered_map<std::type_index, Entry> dict;
    return dict;
}
