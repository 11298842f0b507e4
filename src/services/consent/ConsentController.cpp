#include "services/consent/ConsentController.h"

#include <cmath>

#include "platform/browser/SystemBrowser.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/Time.h"
#include "platform/sdk/AdMediationSdk.h"
#include "services/consent/ApplovinConsentModule.h"
#include "services/consent/ConsentMock.h"
// The configuration record only; the hub that loads it sits above this folder.
#include "services/hub/ServicesConfig.h"

namespace ZEQ {

namespace {
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

std::shared_ptr<ServicesConfig> ConsentController::DefaultServicesConfig() const {
    // Nothing in it: no SDK key, so the player is asked.
    return std::make_shared<ServicesConfig>();
}

void ConsentController::StartGetConsent(std::shared_ptr<ServicesConfig> config,
                                        std::function<void()> onGetDone) {
    m_OnGetDone = std::move(onGetDone);
    m_Started = true;
    m_Passed = false;
    m_PanelShown = false;
    m_Declined = false;
    m_WaitedSeconds = 0.0;
    SetActive(canvasConsent, true);
    SetActive(panelConsent, false);
    SetActive(loadingObj, true);

    if (Engine::Application::IsEditor()) {
        m_ConsentService = std::make_shared<ConsentMock>();
    } else {
        if (!config) {
            Engine::Log::Error(
                "ConsentController: no services configuration was given; the player is asked for consent");
            config = DefaultServicesConfig();
        }
        // The configuration's own entry, so the key trimmed by the check stays trimmed there.
        m_ConsentService = std::make_shared<ApplovinConsentModule>(
            std::shared_ptr<AdsConfig>(config, &config->ApplovinConfig));
    }
    // A refusal made at an earlier start stands until the player changes it in the settings.
    if (canDecline && ConsentStore::HasRefusal()) {
        Engine::Log::Message("ConsentController: consent was declined at an earlier start; ads are not personalised");
        m_Passed = true;
        m_Declined = true;
        Close();
        return;
    }
    const std::weak_ptr<int> life = m_Life;
    m_ConsentService->CheckConsent([this, life](bool isGiven) {
        if (!life.expired()) OnConsentState(isGiven);
    });
    // The SDK's step of this frame at once: an SDK that answers without delay lets the game wake
    // with the scene, as if there were no gate.
    if (IsWaiting()) Platform::Sdk::AdMediationSdk::UpdateAll();
}

void ConsentController::OnConsentState(bool isGiven) {
    if (m_Passed) return;
    if (isGiven) {
        Pass();
    } else {
        ShowPanel();
    }
}

void ConsentController::ShowPanel() {
    if (m_Passed) return;
    m_PanelShown = true;
    SetActive(panelConsent, true);
    SetActive(loadingObj, false);
    const std::weak_ptr<int> life = m_Life;
    if (UI::Button* button = btnConsentURL.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, life] {
            if (!life.expired()) OpenPrivacyPolicy();
        });
    }
    if (UI::Button* button = btnAccept.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, life] {
            if (!life.expired() && !m_Passed) Pass();
        });
    }
    if (UI::Button* button = btnDecline.Get()) {
        button->gameObject()->SetActive(canDecline);
        button->onClick.RemoveAllListeners();
        if (canDecline)
            button->onClick.AddListener([this, life] {
                if (!life.expired() && !m_Passed) Decline();
            });
    }
}

void ConsentController::Pass() {
    m_Passed = true;
    if (m_ConsentService) m_ConsentService->SetAcceptConsent();
    Close();
}

void ConsentController::Decline() {
    m_Passed = true;
    m_Declined = true;
    ConsentStore::Refuse();
    Close();
}

void ConsentController::Close() {
    SetActive(canvasConsent, false);
    // Taken out first: the gate calls back once, however the call ends.
    auto done = std::move(m_OnGetDone);
    m_OnGetDone = nullptr;
    if (done) done();
}

void ConsentController::OpenPrivacyPolicy() {
    Platform::Browser::SystemBrowser::Instance().Open(privacyPolicyUrl);
}

void ConsentController::Update() {
    if (Engine::GameObject* spinner = loadingObj.Get()) {
        glm::vec3 euler = spinner->transform().LocalEulerAngles();
        // About (0, 0, -1): clockwise as the player sees it.
        euler.z = std::fmod(euler.z - SPINNER_DEGREES_PER_SECOND * Engine::Time::UnscaledDeltaTime(), 360.0f);
        spinner->transform().SetLocalEulerAngles(euler);
    }
    if (!IsWaiting()) return;
    // The hub is held with the other controllers, so the SDK's answers come through this step.
    Platform::Sdk::AdMediationSdk::UpdateAll();
    if (m_PanelShown || m_Passed) return;
    m_WaitedSeconds += Engine::Time::UnscaledDeltaTime();
    if (m_WaitedSeconds + 1e-9 >= sdkStartTimeoutSeconds) {
        Engine::Log::Warning("ConsentController: the advertising SDK did not report its start within " +
                             std::to_string(sdkStartTimeoutSeconds) + " s; the player is asked for consent");
        ShowPanel();
    }
}

}  // namespace ZEQ
