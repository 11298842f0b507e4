/*
 * Writes a label and two coordinates as separate messages, formatting the numbers through
 * InvariantNumber to keep them locale-independent.
 */
#include "framework/helpers/LogHelper.h"

#include <string>

#include "framework/helpers/InvariantNumber.h"
#include "platform/scene/Log.h"

void LogHelper::Log(float x, float y, std::string_view label) {
    Engine::Log::Message(label);
    Engine::Log::Message("x: " + InvariantNumber::Default(x));
    Engine::Log::Message("y: " + InvariantNumber::Default(y));
}
