/*
 * Logs the key of the test it is handed and drops everything else: nothing is stored and actionLog
 * is not called.
 */
#include "services/abtest/AnalyticABTestMock.h"

#include "platform/scene/Log.h"

namespace ZEQ {

void AnalyticABTestMock::SetUpTest(const ABTestConfig& config, int /*versionCode*/, bool /*isNewInstall*/,
                                   std::function<void(const std::string&)> /*actionLog*/) {
    Engine::Log::Message("AnalyticABTestMock: AB test \"" + config.KeyName + "\" is not set up; no AB-test module is bound");
}

}  // namespace ZEQ
