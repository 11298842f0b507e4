// The services configuration file (config/services_config.json) as any text. It loads or gives
// errors naming the file, each with its rule; outside the editor every AB test of a file that
// loads is then set up as the game does at start-up, which stops the program on a test the
// loader should have refused.
#include "FuzzSupport.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/RunSettings.h"
#include "services/abtest/AnalyticABTestModule.h"
#include "services/hub/ServicesConfigLoader.h"

namespace {

void EachNamesTheFile(const std::vector<ZEQ::ServicesConfigError>& errors, const std::string& file) {
    for (const auto& error : errors) {
        fuzz::Check(error.file == file, "every error names the file");
        fuzz::CheckRuleIsShort(error.rule);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    const std::string file = "config/services_config.json";

    Engine::Application::SetMode(Engine::RunMode::Editor);
    const ZEQ::ServicesConfigLoad editor = ZEQ::ServicesConfigLoader::LoadText(text, file);
    fuzz::Check((editor.config != nullptr) == editor.errors.empty(), "a configuration comes exactly when there is no error");
    EachNamesTheFile(editor.errors, file);

    Engine::Application::SetMode(Engine::RunMode::Player);
    const ZEQ::ServicesConfigLoad player = ZEQ::ServicesConfigLoader::LoadText(text, file);
    fuzz::Check((player.config != nullptr) == player.errors.empty(), "a configuration comes exactly when there is no error");
    EachNamesTheFile(player.errors, file);
    if (!player.config) return 0;
    fuzz::Check(editor.config != nullptr, "what a player's build loads, the editor loads too");

    Platform::Preferences::Store().DeleteAll();
    auto json = std::make_shared<ZEQ::JsonDotNetModule>();
    ZEQ::AnalyticABTestModule abTests(std::make_shared<ZEQ::PlayerPrefsModule>(json));
    for (const ABTestConfig& test : player.config->abTestConfigs) {
        fuzz::Check(abTests.Check(test), "every AB test of a loaded file passes the service's checks");
        abTests.SetUpTest(test, player.config->bundleVersion, true, nullptr);
        (void)abTests.GetValue(test.KeyName, -1);
    }
    return 0;
}
