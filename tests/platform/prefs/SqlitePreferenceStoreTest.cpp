/*
 * Checks what the SQLite store puts in its file, in which form and at which moment. Tests write
 * through one store, flush it, and read back through a second store or a raw connection, so the
 * answer comes from the file and not from the first store's memory. The raw connection also holds
 * locks that make a flush fail and plants malformed rows. Stores are opened with a busy timeout of
 * 0, so a lock conflict shows at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "PrefsTestSupport.h"

namespace {

using Engine::LogSeverity;
using Platform::PreferenceValue;
using Entries = std::map<std::string, PreferenceValue>;

class SqliteStoreTest : public prefstest::PrefsTest {};

TEST_F(SqliteStoreTest, FlushedValuesSurviveReopening) {
    // The quotes and SQL text must come back as plain data. The explicit lengths 7 and 9 keep the
    // zero byte inside the strings; without them the literals would end at "nul".
    const Entries written = {
        {"level", 12},
        {"volume", 0.75f},
        {"name", std::string("Zo\xC3\xAB")},
        {"'; DELETE FROM entries; --", std::string("'; DROP TABLE entries; --")},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
    };
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 12);
        store->SetFloat("volume", 0.75f);
        store->SetString("name", "Zo\xC3\xAB");
        store->SetString("'; DELETE FROM entries; --", "'; DROP TABLE entries; --");
        store->SetString(std::string("nul\0key", 7), std::string("nul\0value", 9));
        // Set and deleted within one batch, so it must leave no row behind.
        store->SetInt("deleted before the flush", 1);
        store->DeleteKey("deleted before the flush");
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingWrites());
    }
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->Entries(), written);
}

TEST_F(SqliteStoreTest, FloatsKeepEveryBit) {
    // Values that careless text conversion would change: fractions without an exact binary form,
    // negative zero, the smallest and largest magnitudes and an infinity. The literal 16777217 is
    // not representable as a float and is already 16777216 here.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            16777217.0f};
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            store->SetFloat("f" + std::to_string(i), floats[i]);
        // Kept apart from the array because only being NaN has to survive, not its exact bits.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->Flush());
    }
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        const float back = reopened->GetFloat("f" + std::to_string(i), 99.0f);
        // Compares bytes, since -0.0f == 0.0f would hide a lost sign. The default 99.0f is not
        // among the values, so a missing entry fails too.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << back;
    }
    EXPECT_TRUE(std::isnan(reopened->GetFloat("nan", 0.0f)));
}

TEST_F(SqliteStoreTest, FloatsAreWrittenAsInvariantText) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetFloat("a", 0.1f);
    store->SetFloat("b", -2.5e-7f);
    store->SetFloat("c", 1234.5f);
    store->SetInt("d", -3);
    store->SetString("e", "1.5");
    ASSERT_TRUE(store->Flush());
    prefstest::RawDb raw(File());
    // Columns are key, kind, storage type and value. Floats are text with a point and few digits:
    // 0.1f widened to a double would read 0.10000000149. Rows "c" and "e" are both stored as text,
    // so only the kind tells a float from a string.
    const std::vector<std::vector<std::string>> expected = {
        {"a", "float", "text", "0.1"}, {"b", "float", "text", "-2.5e-07"}, {"c", "float", "text", "1234.5"},
        {"d", "int", "integer", "-3"}, {"e", "string", "text", "1.5"},
    };
    EXPECT_EQ(raw.Rows("SELECT key, kind, typeof(value), value FROM entries ORDER BY key"), expected);
}

TEST_F(SqliteStoreTest, WritesReachTheFileOnlyAtFlush) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Flush());

    // One addition and one deletion wait together, so both kinds of change are shown to stay out
    // of the file until the flush.
    store->SetInt("added", 2);
    store->DeleteKey("kept");
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"kept", 1}}));  // another reader of the file

    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"added", 2}}));
}

TEST_F(SqliteStoreTest, ClosingWithoutFlushLosesOnlyTheUnflushedWrites) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("level", 3);
        ASSERT_TRUE(store->Flush());
        // Neither the changed key nor the new one may reach the file, so destroying the store must
        // not flush.
        store->SetInt("level", 4);
        store->SetInt("extra", 1);
    }
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"level", 3}}));
}

TEST_F(SqliteStoreTest, DeleteAllReachesTheFileWithTheWritesAfterIt) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        ASSERT_TRUE(store->Flush());
        // The file goes from a and b to c alone, then gains d and e. The clearing has to be
        // applied before "c" is written, or "c" would be lost with the rest.
        store->DeleteAll();
        store->SetString("c", "after");
        ASSERT_TRUE(store->Flush());
        // The clear-all is done with: later flushes add to the file.
        store->SetInt("d", 4);
        ASSERT_TRUE(store->Flush());
        store->SetInt("e", 5);
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"c", std::string("after")}, {"d", 4}, {"e", 5}}));
}

// Bytes 24..27 of an SQLite file count its committed write transactions.
std::uint32_t ChangeCounter(const std::filesystem::path& file) {
    // substr takes what there is, so a file shorter than 28 bytes is caught by the size check and
    // counts as 0.
    const std::string header = prefstest::ReadAll(file).substr(0, 28);
    if (header.size() < 28) return 0;
    std::uint32_t counter = 0;
    // The counter is stored with its highest byte first: bytes 0, 0, 1, 2 give 258. The cast to an
    // unsigned byte keeps values from 0x80 up from turning negative and spoiling the higher bits.
    for (int i = 24; i < 28; ++i)
        counter = counter << 8 | static_cast<std::uint8_t>(header[static_cast<std::size_t>(i)]);
    return counter;
}

TEST_F(SqliteStoreTest, AFlushIsOneTransaction) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("first", 1);
    ASSERT_TRUE(store->Flush());
    // Taken after a first flush, so transactions that set up the file are not counted.
    const std::uint32_t before = ChangeCounter(File());

    store->DeleteAll();
    for (int i = 0; i < 20; ++i) store->SetInt("k" + std::to_string(i), i);
    store->SetFloat("f", 1.5f);
    store->SetString("s", "text");
    store->DeleteKey("k3");
    ASSERT_TRUE(store->Flush());
    // This holds with a rollback journal; in WAL mode SQLite need not raise the counter for each
    // transaction.
    EXPECT_EQ(ChangeCounter(File()), before + 1);
    // "first" went with the clearing; 20 numbered keys plus "f" and "s" make 22, less the deleted
    // "k3".
    EXPECT_EQ(OpenStore()->Entries().size(), 21u);
}

TEST_F(SqliteStoreTest, AFlushIsAllOrNothing) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("old", 1);
    ASSERT_TRUE(store->Flush());

    // A reader in the middle of a read transaction keeps the commit from completing.
    prefstest::RawDb reader(File());
    // A plain BEGIN takes no lock yet. The SELECT that follows takes the shared lock, and the open
    // transaction holds it until COMMIT.
    reader.Exec("BEGIN");
    ASSERT_EQ(reader.Rows("SELECT count(*) FROM entries"), (std::vector<std::vector<std::string>>{{"1"}}));
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("old");
    EXPECT_FALSE(store->Flush());
    reader.Exec("COMMIT");

    // Neither new key is there and the deletion has not happened, so no part of the failed flush
    // stayed in the file.
    EXPECT_EQ(reader.Rows("SELECT key FROM entries"), (std::vector<std::vector<std::string>>{{"old"}}));
    // Nothing is set again before this call: the failed flush must have kept all three changes.
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(reader.Rows("SELECT key FROM entries ORDER BY key"),
              (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
}

TEST_F(SqliteStoreTest, AFailedFlushIsLoggedAndItsWritesGoWithTheNextOne) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    {
        prefstest::RawDb other(File());
        // Locks the file from the start, whereas the reader in the test above only blocks the
        // commit.
        other.Exec("BEGIN EXCLUSIVE");
        EXPECT_FALSE(store->Flush());
        EXPECT_TRUE(Logged(LogSeverity::Error, "Preference flush failed for " + File().string()));
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_EQ(store->GetInt("a"), 1);  // reads are not affected
        // Changes made after the failure must win over those still waiting: "a" goes from 1 to 10,
        // "b" is dropped before it was ever written, and "c" joins them.
        store->SetInt("a", 10);
        store->DeleteKey("b");
        store->SetString("c", "three");
        other.Exec("ROLLBACK");
    }
    ASSERT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(OpenStore()->Entries(), (Entries{{"a", 10}, {"c", std::string("three")}}));
}

TEST_F(SqliteStoreTest, AFlushWithNothingToWriteDoesNotNeedTheFile) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    prefstest::RawDb other(File());
    // With the file locked, a flush that touched it would fail, so success shows that it returned
    // without needing the file.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(Logged(LogSeverity::Error, "Preference flush failed"));
    other.Exec("ROLLBACK");
}

TEST_F(SqliteStoreTest, TheFileIsKeptWithARollbackJournalAndFullSyncs) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    const auto durability = store->Durability();
    // In this mode SQLite deletes the journal when a transaction ends, which is why no side file
    // may remain after the flush below.
    EXPECT_EQ(durability.journalMode, "delete");
    EXPECT_EQ(durability.synchronous, 2) << "FULL";
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    for (const char* side : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(File().string() + side)) << side << ": at rest the store is one file";
}

TEST_F(SqliteStoreTest, DamagedEntriesAreSkippedAndTheOthersLoad) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("good", 5);
        ASSERT_TRUE(store->Flush());
    }
    {
        prefstest::RawDb raw(File());
        // Each row breaks one rule: a kind that is not known, a float that is not wholly a number
        // with a point, an int outside 32 bits, or a value whose stored type does not fit its
        // kind. The number -2147483649 is just one below the smallest int.
        raw.Exec("INSERT INTO entries VALUES ('unknown kind', 'blob', 1)");
        raw.Exec("INSERT INTO entries VALUES ('comma float', 'float', '1,5')");
        raw.Exec("INSERT INTO entries VALUES ('float with tail', 'float', '1.5x')");
        raw.Exec("INSERT INTO entries VALUES ('too big', 'int', 9999999999)");
        raw.Exec("INSERT INTO entries VALUES ('too small', 'int', -2147483649)");
        raw.Exec("INSERT INTO entries VALUES ('int as text', 'int', '5')");
        raw.Exec("INSERT INTO entries VALUES ('string as int', 'string', 7)");
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Entries(), (Entries{{"good", 5}}));
    for (const char* key :
         {"unknown kind", "comma float", "float with tail", "too big", "too small", "int as text", "string as int"}) {
        // Each skipped entry must be named in the log, so a loss can be traced to its key.
        EXPECT_TRUE(Logged(LogSeverity::Error, std::string("Preference entry \"") + key + "\"")) << key;
    }
}

}  // namespace
