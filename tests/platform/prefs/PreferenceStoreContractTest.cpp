// What every preference store promises, run against the memory store and the SQLite store.

#include <gtest/gtest.h>

#include <limits>

#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

using Platform::IPreferenceStore;
using Platform::PreferenceValue;

// The two maker types give the typed fixture one way to build its store: a static Make that takes
// the test's folder. The memory store has no use for the folder and ignores it.
struct MemoryStore {
    static std::unique_ptr<IPreferenceStore> Make(const std::filesystem::path&) {
        return std::make_unique<Platform::MemoryPreferenceStore>();
    }
};
struct SqliteStore {
    static std::unique_ptr<IPreferenceStore> Make(const std::filesystem::path& folder) {
        return std::move(Platform::SqlitePreferenceStore::Open(folder / "preferences.sqlite").store);
    }
};

// Runs one set of tests against whichever store Maker builds, seen only through IPreferenceStore.
// The folder is declared before the store, so the store is destroyed first and its file is closed
// before the folder is removed.
template <class Maker>
class PreferenceContract : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Store = Maker::Make(m_Folder.Path());
        ASSERT_TRUE(m_Store);
    }
    void Put(const std::string& key, const PreferenceValue& value) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches must be if constexpr: the lambda is instantiated for each kind the
                // variant can hold, and a plain if would also have to compile calls such as SetInt
                // with a string.
                if constexpr (std::is_same_v<T, std::int32_t>) m_Store->SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) m_Store->SetFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) m_Store->SetString(key, v);
            },
            value);
    }

    prefstest::TempFolder m_Folder;
    std::unique_ptr<IPreferenceStore> m_Store;
};

using Stores = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PreferenceContract, Stores);

// Edge values for each kind, under distinct keys so that the table can also serve as the expected
// map. "with nul" gives its length of 3, because a plain literal would stop at the NUL and leave
// "a". NaN is absent because it never compares equal to itself, which would break the comparisons.
const std::pair<std::string, PreferenceValue> VALUES[] = {
    {"zero", 0},
    {"minus one", -1},
    {"lowest", std::numeric_limits<std::int32_t>::min()},
    {"highest", std::numeric_limits<std::int32_t>::max()},
    {"tenth", 0.1f},
    {"tiny", -2.5e-7f},
    {"huge", std::numeric_limits<float>::max()},
    {"infinite", std::numeric_limits<float>::infinity()},
    {"empty", std::string()},
    {"accented", std::string("h\xC3\xA9llo \xE2\x9C\x93")},
    {"with nul", std::string("a\0b", 3)},
    {"sql", std::string("'); DROP TABLE entries; --")},
    {"", std::string("the empty key")},
    {"key with 'quotes' and \"more\"", 42},
};

TYPED_TEST(PreferenceContract, EveryValueReadsBackAsWritten) {
    for (const auto& [key, value] : VALUES) this->Put(key, value);
    for (const auto& [key, value] : VALUES) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(this->m_Store->HasKey(key));
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            // The defaults 99, 99.0f and "x" appear nowhere in the table, so a getter that falls
            // back to its default cannot pass.
            EXPECT_EQ(this->m_Store->GetInt(key, 99), *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            EXPECT_EQ(this->m_Store->GetFloat(key, 99.0f), *f);
        } else {
            EXPECT_EQ(this->m_Store->GetString(key, "x"), std::get<std::string>(value));
        }
    }
    const std::map<std::string, PreferenceValue> expected(std::begin(VALUES), std::end(VALUES));
    EXPECT_EQ(this->m_Store->Entries(), expected);
}

TYPED_TEST(PreferenceContract, AbsentKeysAndOtherKindsGiveTheDefault) {
    auto& store = *this->m_Store;
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "7");
    // Kinds are not converted into each other: the int 5 is not read as 5.0f, and the string "7"
    // is not parsed as a number.
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("absent", -1), -1);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_FALSE(store.HasKey("absent"));
}

TYPED_TEST(PreferenceContract, ALaterWriteReplacesValueAndKind) {
    auto& store = *this->m_Store;
    store.SetInt("k", 1);
    store.SetString("k", "now a string");
    // The old int must be gone, not hidden behind the string, so the int getter falls back to its
    // default.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "now a string");
    EXPECT_EQ(store.Entries(), (std::map<std::string, PreferenceValue>{{"k", std::string("now a string")}}));
}

TYPED_TEST(PreferenceContract, DeleteKeyAndDeleteAll) {
    auto& store = *this->m_Store;
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "3");
    store.DeleteKey("a");
    // Deleting an absent key has no effect, so two of the three entries remain, "b" and "c".
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    EXPECT_EQ(store.Entries().size(), 2u);
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.HasKey("b"));
    // A key wiped by DeleteAll can be written again at once, without a flush in between.
    store.SetInt("b", 5);
    EXPECT_EQ(store.GetInt("b"), 5);
}

TYPED_TEST(PreferenceContract, FlushChangesNothingThatIsRead) {
    auto& store = *this->m_Store;
    for (const auto& [key, value] : VALUES) this->Put(key, value);
    // The deletion leaves the flush a removal to handle as well as writes.
    store.DeleteKey("zero");
    const auto before = store.Entries();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.Entries(), before);
    // Flushing again with nothing new to write still counts as success.
    EXPECT_TRUE(store.Flush());
}

}  // namespace
