#pragma once
// A clean process over an in-memory preference store, with the plain and the secure key-value
// modules on it, for the tests of what the storage modules write and read.

#include <memory>

#include "framework/storage/IJsonService.h"
#include "framework/storage/PlayerPrefsModule.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/TestSupport.h"

namespace testsupport {

class MemoryStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Store = std::make_shared<Platform::MemoryPreferenceStore>();
        Platform::Preferences::SetStore(m_Store);
    }
    std::shared_ptr<ZEQ::IJsonService> m_Json = std::make_shared<ZEQ::JsonDotNetModule>();
    std::shared_ptr<Platform::MemoryPreferenceStore> m_Store;
    ZEQ::PlayerPrefsModule m_Plain{m_Json};
    ZEQ::SecurePlayerPrefsModule m_Secure{m_Json};
};

}  // namespace testsupport
