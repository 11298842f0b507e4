/*
 * Writes values through the plain, secure and editor secure stores, which all share one preference
 * store, and then reads them back or inspects the raw entries in m_Store. Several tests go
 * underneath: they place a damaged or hand-made entry directly in m_Store and expect the reading
 * side to fall back to the caller's default. The static SecurityPlayerPrefs calls reach the same
 * entries as m_Secure, so the two can be mixed. Loops that reuse a key depend on each round
 * overwriting or deleting what the last one left.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "framework/storage/PlayerPrefsModule.h"
#include "framework/storage/SecurePlayerPrefsModule.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/StoreFixture.h"

namespace {

struct Progress {
    int level = 0;
    bool sound = true;
    std::string name = "new";
};

}  // namespace

// The specialisation has to be declared before anything asks for the description of Progress, so
// it stands above the tests. The quoted names become the JSON member names, and the list order is
// the order in which they are written.
template <>
struct Records::Description<Progress> {
    static const RecordType<Progress>& Get() {
        // Built on the first call and kept for the rest of the run, so the returned reference
        // stays valid.
        static const RecordType<Progress> type{
            "Progress",
            {Member("level", &Progress::level), Member("sound", &Progress::sound), Member("name", &Progress::name)}};
        return type;
    }
};

namespace {

using ZEQ::SecurityPlayerPrefs;

class StorageTest : public testsupport::MemoryStoreTest {};

// An empty text passes, so callers check the length separately.
bool IsLowerHex(const std::string& s) {
    // isxdigit also accepts A to F, hence the second test. The cast matters because a negative
    // char is undefined input to these functions.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

TEST_F(StorageTest, SecureValuesRoundTripUnderDigestedKeys) {
    m_Secure.SetString("PlayerData", "abc");
    m_Secure.SetInt("Count", -42);
    m_Secure.SetFloat("Ratio", 0.25f);
    m_Secure.SetBool("Flag", true);
    EXPECT_EQ(m_Secure.GetString("PlayerData", "x"), "abc");
    EXPECT_EQ(m_Secure.GetInt("Count", 0), -42);
    EXPECT_FLOAT_EQ(m_Secure.GetFloat("Ratio", 0), 0.25f);
    EXPECT_TRUE(m_Secure.GetBool("Flag", false));
    EXPECT_TRUE(m_Secure.HasKey("PlayerData"));

    // Four names must give four entries; with an empty store the loop below would check nothing
    // and pass.
    ASSERT_EQ(m_Store->Values().size(), 4u);
    for (const auto& [key, value] : m_Store->Values()) {
        EXPECT_EQ(key.size(), 32u);
        EXPECT_TRUE(IsLowerHex(key)) << key;
        for (const char* name : {"PlayerData", "Count", "Ratio", "Flag"}) EXPECT_EQ(key.find(name), std::string::npos);
        // Numbers and the bool are stored as texts too. The assertion stops here, before std::get
        // would throw on another type.
        ASSERT_TRUE(std::holds_alternative<std::string>(value));
        EXPECT_EQ(std::get<std::string>(value).find("abc"), std::string::npos) << "values are not in the clear";
    }
    // Names differing only in case get separate entries.
    EXPECT_NE(SecurityPlayerPrefs::StoredKey("a"), SecurityPlayerPrefs::StoredKey("A"));
}

TEST_F(StorageTest, DamagedSecureEntriesReadAsAbsent) {
    const std::string key = SecurityPlayerPrefs::StoredKey("K");
    struct Case {
        const char* what;
        std::string stored;
    };
    // A valid entry is the text followed by its digest, encrypted together.
    const std::string good = SecurityPlayerPrefs::Encrypt(std::string("abc") + SecurityPlayerPrefs::MakeHash("abc"));
    // The cases fail at different steps: the digest comparison, the length, the Base64 decoding,
    // the block size. "12345" is sound Base64 but only 5 bytes, less than one 16-byte AES block.
    // The last case picks B when the first character is A, so the text really changes.
    const Case cases[] = {
        {"a valid encryption whose digest does not match",
         SecurityPlayerPrefs::Encrypt(std::string("abd") + SecurityPlayerPrefs::MakeHash("abc"))},
        {"a valid encryption shorter than a digest", SecurityPlayerPrefs::Encrypt(std::string("short"))},
        {"not Base64", "not base64 at all!"},
        {"Base64 that is not whole cipher blocks", Platform::Crypto::Base64Encode(std::string("12345"))},
        {"truncated by one block", good.substr(0, good.size() - 24) + "=="},
        {"one character changed", std::string(1, good[0] == 'A' ? 'B' : 'A') + good.substr(1)},
    };
    for (const auto& c : cases) {
        m_Store->SetString(key, c.stored);
        EXPECT_EQ(m_Secure.GetString("K", "default"), "default") << c.what;
        EXPECT_FALSE(m_Secure.HasKey("K")) << c.what;
        EXPECT_EQ(m_Secure.GetInt("K", 7), 7) << c.what;
    }
    // The intact entry reads back under the same key, which shows that the defaults above came
    // from the damage and not from a wrong key or layout.
    m_Store->SetString(key, good);
    EXPECT_EQ(m_Secure.GetString("K", "default"), "abc");
}

TEST_F(StorageTest, SecureNumbersMustBeWholeTexts) {
    // Reading takes the whole text or nothing: "12abc" and " 12" give the default -1. "2.5" is a
    // float but no int, and 99999999999 is beyond 32 bits, so only the float read succeeds.
    const struct {
        const char* text;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {{"12", 12, 12.0f}, {"12abc", -1, -1.0f}, {" 12", -1, -1.0f}, {"", -1, -1.0f},
                 {"2.5", -1, 2.5f}, {"1E+10", -1, 1e10f}, {"99999999999", -1, 99999999999.0f}};
    ZEQ::SecurePlayerPrefsUtilModule editor{m_Json};
    for (const auto& c : cases) {
        SecurityPlayerPrefs::SetString("N", c.text);
        EXPECT_EQ(m_Secure.GetInt("N", -1), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(m_Secure.GetFloat("N", -1.0f), c.asFloat) << c.text;
        // The same name is no clash, since the editor store keeps its entries under an "ENC."
        // prefix.
        editor.SetString("N", c.text);
        EXPECT_EQ(editor.GetInt("N", -1), c.asInt) << "editor: " << c.text;
        EXPECT_FLOAT_EQ(editor.GetFloat("N", -1.0f), c.asFloat) << "editor: " << c.text;
    }
    EXPECT_EQ(SecurityPlayerPrefs::FloatText(60.0f), "60");
    EXPECT_EQ(SecurityPlayerPrefs::FloatText(0.1f), "0.1");
    EXPECT_EQ(SecurityPlayerPrefs::FloatText(1.0e10f), "1E+10");
}

TEST_F(StorageTest, BoolReadsKeepTheMinusOneSentinel) {
    // A stored -1 reads like an absent entry and gives the default, so {-1, true} expects true.
    // Zero is false, and other values such as 7 are true.
    const struct {
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    } cases[] = {{std::nullopt, false, false}, {std::nullopt, true, true}, {0, true, false},
                 {1, false, true},            {7, false, true},           {-1, false, false}, {-1, true, true}};
    for (const auto& c : cases) {
        // Without this the absent cases would find the number from an earlier round.
        m_Store->DeleteAll();
        if (c.stored) {
            m_Plain.SetInt("B", *c.stored);
            m_Secure.SetInt("B", *c.stored);
        }
        EXPECT_EQ(m_Plain.GetBool("B", c.defaultValue), c.expected);
        EXPECT_EQ(m_Secure.GetBool("B", c.defaultValue), c.expected);
    }
    m_Plain.SetBool("P", true);
    EXPECT_EQ(m_Store->GetInt("P", 0), 1) << "a plain bool is the integer 1";
}

TEST_F(StorageTest, RecordsRoundTripInBothStores) {
    // The casts give both list elements the one type that the loop needs.
    for (ZEQ::IDataService* store : {static_cast<ZEQ::IDataService*>(&m_Plain), static_cast<ZEQ::IDataService*>(&m_Secure)}) {
        Progress p{12, false, "Ann"};
        store->SetObject("R", p);
        // Every field of the default differs from p, so each match must have come from the store.
        Progress back = store->GetObject("R", Progress{});
        EXPECT_EQ(back.level, 12);
        EXPECT_FALSE(back.sound);
        EXPECT_EQ(back.name, "Ann");
        EXPECT_EQ(store->GetObject("Absent", Progress{3, true, "d"}).level, 3);
    }
    // The secure round ran last but left this entry alone, because it writes under a digested key.
    EXPECT_EQ(m_Store->GetString("R", ""), R"({"level":12,"sound":false,"name":"Ann"})");
}

TEST_F(StorageTest, ADamagedRecordReadsAsTheDefaultAndIsKeptOnce) {
    for (const char* text : {R"({"level":"twelve"})", "{not json"}) {
        // The first damaged copy is kept, so a leftover from the previous text would make the
        // check on this one fail. Clearing the log likewise ties the error to this round.
        m_Store->DeleteAll();
        m_Log->Clear();
        m_Plain.SetString("PlayerData", text);
        EXPECT_EQ(m_Plain.GetObject("PlayerData", Progress{5, true, "d"}).level, 5) << text;
        EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "PlayerData")) << text;
        EXPECT_EQ(m_Plain.GetString("PlayerData.damaged", ""), text);
        // A second damaged read keeps the first copy.
        m_Plain.SetString("PlayerData", "[]");
        // The list "[]" is valid JSON but no record, so this is a second failure; only its effect
        // on the kept copy matters.
        m_Plain.GetObject("PlayerData", Progress{});
        EXPECT_EQ(m_Plain.GetString("PlayerData.damaged", ""), text);
    }
    // Secure: a record passing its check but mistyped.
    m_Secure.SetString("ServiceData", R"({"level":true})");
    EXPECT_EQ(m_Secure.GetObject("ServiceData", Progress{9, true, ""}).level, 9);
    EXPECT_EQ(m_Secure.GetString("ServiceData.damaged", ""), R"({"level":true})");
    // An entry that fails the store's own check is kept as it stood, in either secure store.
    ZEQ::SecurePlayerPrefsUtilModule editor{m_Json};
    // Each store looks up "Other" under its own raw key, so both need a bad entry.
    m_Store->SetString(SecurityPlayerPrefs::StoredKey("Other"), "not ours");
    m_Store->SetString("ENC.Other", "not ours either");
    EXPECT_EQ(m_Secure.GetObject("Other", Progress{9, true, ""}).level, 9);
    EXPECT_EQ(editor.GetObject("Other", Progress{9, true, ""}).level, 9);
    EXPECT_EQ(m_Secure.GetString("Other.damaged", ""), "not ours");
    EXPECT_EQ(editor.GetString("Other.damaged", ""), "not ours either");
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "Stored record \"Other\" cannot be read (the entry fails"));
}

TEST_F(StorageTest, DeleteAllWipesPlainEntriesTooAndLoadNeverCallsBack) {
    m_Plain.SetInt("plain", 1);
    m_Secure.SetInt("secure", 1);
    // One call empties the shared store, including what m_Plain wrote.
    SecurityPlayerPrefs::DeleteAll();
    EXPECT_TRUE(m_Store->Values().empty());

    bool called = false;
    m_Plain.Load([&] { called = true; });
    m_Secure.Load([&] { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(StorageTest, KeyMaterialComesFromTheBuildPassPhrases) {
    // The key-name salt is the Base64 of 16 derived bytes; key and vector are 48 bytes of one stream.
    EXPECT_EQ(SecurityPlayerPrefs::SaltForKey().size(), 24u);
    // Sixteen bytes take six Base64 groups of four characters, which is the 24 above.
    EXPECT_TRUE(Platform::Crypto::Base64Decode(SecurityPlayerPrefs::SaltForKey()).has_value());
    const auto& key = SecurityPlayerPrefs::Keys();
    const auto& iv = SecurityPlayerPrefs::Iv();
    // Equal bytes would mean that the vector was taken from the start of the stream, where the key
    // begins, and not from behind it.
    EXPECT_NE(std::vector<std::uint8_t>(key.begin(), key.begin() + 16), std::vector<std::uint8_t>(iv.begin(), iv.end()));
    // A value written by the secure store decrypts with exactly this key and vector.
    SecurityPlayerPrefs::SetString("K", "hello");
    auto plain = SecurityPlayerPrefs::Decrypt(m_Store->GetString(SecurityPlayerPrefs::StoredKey("K"), ""));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "hello" + Platform::Crypto::Md5Hex(std::string("hello")));
}

TEST_F(StorageTest, TheDevelopmentSettingsGiveTheKnownEntries) {
#if !HUESTACK_DEVELOPMENT_SECURE_SETTINGS
    // The fixed texts below hold for the development settings alone; the skip also leaves the test
    // at once.
    GTEST_SKIP() << "built with secure-store settings of its own";
#endif
    // Worked out apart from this code, with Python's PBKDF2 and MD5 and OpenSSL's AES, from the
    // development phrases and salt: any change to how they are used orphans every save.
    const std::string storedKey = "b6c09548ff496e4e701fa9357388f308";
    const std::string storedValue = "B3cOH7iJqb6u1WrgUkqMrWdhO3iLqoOpReqe5eo8WKZGbQmH0CA4q9V+qr/vKKsn";
    EXPECT_EQ(SecurityPlayerPrefs::SaltForKey(), "TqNDtrtXx7FnHCwD4amCig==");
    EXPECT_EQ(SecurityPlayerPrefs::StoredKey("PlayerData"), storedKey);
    m_Secure.SetString("PlayerData", R"({"level":41})");
    // Comparing the whole map also shows that nothing else was written.
    EXPECT_EQ(m_Store->Values(), (std::map<std::string, Platform::PreferenceValue>{{storedKey, storedValue}}));
    // And an entry written so reads back.
    m_Store->DeleteAll();
    // Reading is checked from the fixed text itself, since a plain round trip would still pass if
    // writing and reading changed together.
    m_Store->SetString(storedKey, storedValue);
    EXPECT_EQ(m_Secure.GetString("PlayerData", ""), R"({"level":41})");
}

TEST_F(StorageTest, EditorSecureStoreRoundTrips) {
    ZEQ::SecurePlayerPrefsUtilModule editor{m_Json};
    editor.SetString("S", "text");
    editor.SetInt("I", 5);
    editor.SetBool("B", false);
    EXPECT_EQ(editor.GetString("S", ""), "text");
    EXPECT_EQ(editor.GetInt("I", 0), 5);
    // The default is true, so false can only come from the stored entry.
    EXPECT_FALSE(editor.GetBool("B", true));
    EXPECT_FALSE(editor.HasKey("missing"));
    // The entry exists but cannot be decoded, and the caller's default comes back as if it were
    // absent.
    m_Store->SetString("ENC.S", "garbage");
    EXPECT_EQ(editor.GetString("S", "absent"), "absent");
}

}  // namespace
