/*
 * Picks the log threshold from the editor flag and the stored switch at the moment Apply runs, so
 * a switch changed later needs another Apply.
 */
#include "framework/LogFilter.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"

namespace ZEQ {

bool LogFilter::StoredSwitchOn() {
    auto& store = Platform::Preferences::Store();
    return store.HasKey(LOG_ENABLED_KEY) && store.GetInt(LOG_ENABLED_KEY, 0) == 1;
}

void LogFilter::Apply() {
    const bool everything = Engine::Application::IsEditor() || StoredSwitchOn();
    Engine::Log::SetFilter(everything ? Engine::LogSeverity::Message : Engine::LogSeverity::Warning);
}

}  // namespace ZEQ
