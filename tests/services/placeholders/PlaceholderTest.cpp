// The platform-dialog placeholders log what they are asked and confirm; the SDK placeholder
// reports a failed start at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/placeholders/PlatformNativeMock.h"
#include "services/placeholders/SetUpSdkMock.h"
#include "support/TestSupport.h"

namespace {

// Runs the dialog mocks of three platforms through one shared series of calls, and the SDK mock
// through a start on its own. After a dialog call, Messages() takes the captured log and keeps the
// texts with Message severity, so each comparison covers just the calls made since the one before.
// Lines of other severities are dropped and cannot fail these comparisons.
class PlaceholderTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& line : m_Log->Take())
            if (line.severity == Engine::LogSeverity::Message) out.push_back(line.text);
        return out;
    }
};

TEST_F(PlaceholderTest, EveryPlatformsDialogsLogAndConfirm) {
    std::vector<std::unique_ptr<ZEQ::IPlatformNative>> natives;
    natives.push_back(std::make_unique<ZEQ::AndroidNativeMock>());
    natives.push_back(std::make_unique<ZEQ::IOSNativeMock>());
    natives.push_back(std::make_unique<ZEQ::EditorNativeMock>());
    using Lines = std::vector<std::string>;
    for (auto& native : natives) {
        // The last ShowConfirm of a round is not followed by Messages(), so its lines would
        // otherwise turn up in the next mock's first comparison.
        m_Log->Clear();
        std::vector<bool> answers;
        // Shared by ShowConfirm and ShowAlert, so {true, true} below means one answer from each,
        // given before the calls return.
        auto answer = [&](bool ok) { answers.push_back(ok); };
        native->Share("T", "M");
        EXPECT_EQ(Messages(), (Lines{"Share", "T : M"}));
        native->Share("T2", "M2", ZEQ::Texture2D{});
        EXPECT_EQ(Messages(), (Lines{"Share image", "T2 : M2"}));
        native->ShowPreloader();
        native->HidePreloader();
        EXPECT_EQ(Messages(), (Lines{"ShowPreloader", "HidePreloader"}));
        native->SendMail("Hi", "Body", "a@b.c");
        EXPECT_EQ(Messages(), (Lines{"SendMail", "Hi : Body"}));
        native->ShowConfirm("Q", "Sure?", answer, "Yes", "No");
        EXPECT_EQ(Messages(), (Lines{"ShowConfirm", "Q : Sure?"}));
        native->ShowAlert("A", "Done", answer, "OK");
        EXPECT_EQ(Messages(), (Lines{"ShowAlert", "A : Done"}));
        EXPECT_EQ(answers, (std::vector<bool>{true, true}));
        native->ShowConfirm("Q", "no callback", nullptr, "", "");  // must not call an empty callback
    }
}

TEST_F(PlaceholderTest, TheSdkPlaceholderFailsAtOnce) {
    ZEQ::SetUpSdkMock sdk;
    std::vector<bool> answers;
    sdk.Init([&](bool ok) { answers.push_back(ok); });
    // No frame runs between Init and this check, so the single false must have been reported from
    // inside Init.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(sdk.GetState(), ZEQ::SdkState::FailInit);
    EXPECT_FALSE(sdk.IsReady());
    // The failing path must also cope with having nobody to report to.
    sdk.Init(nullptr);
}

}  // namespace
