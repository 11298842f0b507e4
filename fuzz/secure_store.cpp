// The secure store's stored values, as found in the preference store: any text where an entry
// should be (the decrypt and digest checks), a value the store wrote itself (it reads back
// exactly), and an entry encrypted by us but without its digest (it reads as absent). The
// first byte picks which; the rest is the text.
#include "FuzzSupport.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "game/records/PlayerSecret.h"
#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Platform::Preferences::SetStore(std::make_shared<Platform::MemoryPreferenceStore>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ZEQ::SecurityPlayerPrefs;
    if (size == 0) return 0;
    const int mode = data[0] % 3;
    const std::string text = fuzz::Text(data + 1, size - 1);
    const std::string key = "PlayerData";

    Platform::IPreferenceStore& store = Platform::Preferences::Store();
    store.DeleteAll();
    if (mode == 0) {
        store.SetString(SecurityPlayerPrefs::StoredKey(key), text);
    } else if (mode == 1) {
        SecurityPlayerPrefs::SetString(key, text);
    } else {
        store.SetString(SecurityPlayerPrefs::StoredKey(key), SecurityPlayerPrefs::Encrypt(text));
    }

    ZEQ::SecurePlayerPrefsModule secure(std::make_shared<ZEQ::JsonDotNetModule>());
    const std::string value = secure.GetString(key, "");
    if (mode == 1) fuzz::Check(value == text, "a value the store wrote reads back as it was");
    if (mode == 2) fuzz::Check(value.empty() || text.size() >= 32, "an entry without its digest reads as absent");
    fuzz::Check(secure.HasKey(key) == !value.empty(), "an entry is there exactly when it reads");
    (void)secure.GetInt(key, 7);
    (void)secure.GetFloat(key, 0.5f);
    (void)secure.GetBool(key, true);
    (void)SecurityPlayerPrefs::GetLong(key, 3);
    (void)secure.GetObject<PlayerSecret>(key, PlayerSecret{});

    if (const auto plain = SecurityPlayerPrefs::Decrypt(text); plain && mode == 0)
        fuzz::Check(SecurityPlayerPrefs::Decrypt(SecurityPlayerPrefs::Encrypt(*plain)) == plain,
                    "what decrypts encrypts back to the same plain text");
    return 0;
}
