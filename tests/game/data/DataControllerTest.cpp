// The save-data controller: the player record loaded from the secure store (new, stored,
// damaged), the starting undos, the configuration published when located, saving on pause and
// quit only, and where it must sit to be served.

#include <gmock/gmock.h>

#include <optional>

#include "support/HubFixture.h"
#include "framework/Pool.h"
#include "framework/storage/SecurityPlayerPrefs.h"
#include "game/data/DataController.h"
#include "support/Cases.h"

namespace hubtest {
namespace {

// Drives a DataController through whole app runs on a preference store the tests can read and
// edit. Waking the scene loads the "PlayerData" entry into a record shared through the pool, and a
// pause writes that record back, with the save before it and any damaged entry kept under keys of
// their own. Stored entries must therefore be in place before DataScene is called. The starting
// undo count of 7 differs from the counts the tests store, so a result shows whether it was read
// or defaulted.
constexpr int UNDO_START = 7;

class DataControllerTest : public HubTest {
protected:
    // The hub and a data controller at `depth` below the dispatcher (1: a child).
    DataController* DataScene(int depth = 1) {
        // Filled in by the builder below, which also sets both configuration fields so that they
        // are in place when the scene wakes; the load needs the starting undo count from one of
        // them.
        DataController* data = nullptr;
        Scene(AdsOnConfig(), [&](Engine::GameObject* root) {
            Engine::GameObject* parent = root;
            // Depth 1 adds no level, so the controller sits directly under the root. Depth 3 adds
            // Level1 and Level2 and puts it below them.
            for (int level = 1; level < depth; ++level) parent = Make("Level" + std::to_string(level), parent);
            data = Make("Data", parent)->AddComponent<DataController>();
            data->baseGameConfig = m_Config;
            data->gameResources = m_Resources;
        });
        return data;
    }
    // Writes through the secure store, not straight into m_Store, so the entry is one the load can
    // verify. Tests that want a broken entry edit the raw value afterwards.
    static void StoreSecure(const std::string& key, const std::string& text) {
        ZEQ::SecurePlayerPrefsModule(std::make_shared<ZEQ::JsonDotNetModule>()).SetString(key, text);
    }

    // Built anew with each fixture. Tests compare this pointer with the pool's, so they check that
    // the very object is published and not an equal one.
    std::shared_ptr<BaseGameConfig> m_Config = [] {
        auto config = std::make_shared<BaseGameConfig>();
        config->numberUndoStart = UNDO_START;
        return config;
    }();
    std::shared_ptr<GameResources> m_Resources = std::make_shared<GameResources>();
};

// What a load keeps under "PlayerData.damaged": nothing, the stored record's text, or the
// stored entry as it stands (one that fails the secure store's check has no text of its own).
enum class Kept { Nothing, Text, Entry };

// One stored state and the outcome expected of loading it. Without `stored` or `previous` that
// entry is not written at all; level and undoCount are what the record must hold after the load.
struct LoadCase {
    const char* name;
    std::optional<std::string> stored;    // the secure entry's text
    bool tampered;                        // the stored value was edited outside the app
    std::optional<std::string> previous;  // the save before it, as a save that changed it left it
    int level;
    int undoCount;
    Kept kept;
    const char* logged;  // an error the load logs, or nothing
};
using testsupport::PrintTo;

// Level 40 with 2 undos matches neither the stored records (12 and 3) nor a new one (0 and 7), so
// the loaded values show which source was used.
constexpr const char* PREVIOUS = R"({"level":40,"undoCount":2})";

class DataLoadTest : public DataControllerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DataLoadTest, ThePlayerRecordIsLoadedAtWakeUpAndPooled) {
    const LoadCase& c = GetParam();
    if (c.stored) StoreSecure("PlayerData", *c.stored);
    if (c.previous) StoreSecure("PlayerData.previous", *c.previous);
    // The secure store keeps an entry under a derived key, which is needed to reach its raw value
    // in m_Store.
    const std::string key = ZEQ::SecurityPlayerPrefs::StoredKey("PlayerData");
    if (c.tampered) m_Store->SetString(key, "x" + m_Store->GetString(key));
    // Read after the tampering and before the scene wakes, so it holds exactly what the load will
    // meet, for comparison with what is kept aside.
    const std::string entry = m_Store->GetString(key);
    DataController* data = DataScene();

    const auto record = data->PlayerSecret();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, ZEQ::Pool::Get<PlayerSecret>()) << "the loaded record is the pool's shared instance";
    EXPECT_EQ(record->level, c.level);
    EXPECT_EQ(record->undoCount, c.undoCount);
    // A row expecting Kept::Text must have a stored text, since it is dereferenced here. An absent
    // damaged entry reads back as the empty default and so matches Kept::Nothing.
    const std::string kept = c.kept == Kept::Text ? *c.stored : c.kept == Kept::Entry ? entry : "";
    EXPECT_EQ(ZEQ::SecurePlayerPrefsModule(std::make_shared<ZEQ::JsonDotNetModule>()).GetString("PlayerData.damaged", ""),
              kept);
    if (c.logged) EXPECT_TRUE(Logged(Engine::LogSeverity::Error, c.logged));
    else EXPECT_FALSE(Logged(Engine::LogSeverity::Error, ""));
    EXPECT_EQ(data->DataService(), Controllers::Get<ZEQ::ServicesController>()->DataSecure());
    EXPECT_EQ(data->GameRecord(), ZEQ::Pool::Get<ZEQ::Game>());
}

// A damaged record is rejected as a whole: with level "twelve" and undoCount 3 the result is 0 and
// 7, not 0 and 3. An undo count of 0 is a real value and stays, while -5 or a missing one gives 7.
// The logged level is one above the stored one, so 40 appears as 41. Rows have no name generator,
// so tests are numbered by position and a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Stores, DataLoadTest,
    ::testing::Values(
        LoadCase{"a new store", std::nullopt, false, std::nullopt, 0, UNDO_START, Kept::Nothing, nullptr},
        LoadCase{"a stored record", R"({"level":12,"undoCount":3})", false, std::nullopt, 12, 3, Kept::Nothing, nullptr},
        LoadCase{"a stored record before the previous", R"({"level":12,"undoCount":3})", false, PREVIOUS, 12, 3,
                 Kept::Nothing, nullptr},
        LoadCase{"a stored undo count of 0 stays", R"({"level":2,"undoCount":0})", false, std::nullopt, 2, 0,
                 Kept::Nothing, nullptr},
        LoadCase{"a negative stored undo count", R"({"level":2,"undoCount":-5})", false, std::nullopt, 2, UNDO_START,
                 Kept::Nothing, nullptr},
        LoadCase{"a record without undoCount", R"({"level":4})", false, std::nullopt, 4, UNDO_START, Kept::Nothing,
                 nullptr},
        LoadCase{"LevelName is ignored when read", R"({"level":4,"undoCount":1,"LevelName":99})", false, std::nullopt,
                 4, 1, Kept::Nothing, nullptr},
        LoadCase{"a damaged record", R"({"level":"twelve","undoCount":3})", false, std::nullopt, 0, UNDO_START,
                 Kept::Text, "no earlier save can be read"},
        LoadCase{"a damaged record falls back to the save before it", R"({"level":"twelve","undoCount":3})", false,
                 PREVIOUS, 40, 2, Kept::Text, "the save before it is used instead (level 41)"},
        LoadCase{"a tampered entry is kept aside", R"({"level":12,"undoCount":3})", true, std::nullopt, 0, UNDO_START,
                 Kept::Entry, "no earlier save can be read"},
        LoadCase{"a tampered entry falls back to the save before it", R"({"level":12,"undoCount":3})", true, PREVIOUS,
                 40, 2, Kept::Entry, "the save before it is used instead (level 41)"},
        LoadCase{"a damaged previous save is no fallback", R"({"level":"twelve"})", false, R"({"level":[]})", 0,
                 UNDO_START, Kept::Text, "no earlier save can be read"}));

TEST_F(DataControllerTest, ASaveThatChangesTheRecordKeepsTheOneBeforeIt) {
    DataController* data = DataScene();
    Frames(1);
    // Captures `data` by reference, so after the next run reassigns the pointer the same helper
    // saves through the new controller.
    const auto saveAt = [&](int level) {
        data->PlayerSecret()->level = level;
        world().Pause(true);
    };
    saveAt(5);
    EXPECT_FALSE(DurableSecureString(m_Store, "PlayerData.previous").has_value()) << "a first save has no earlier one";
    saveAt(6);
    const auto previous = DurableSecureString(m_Store, "PlayerData.previous");
    ASSERT_TRUE(previous.has_value());
    EXPECT_NE(previous->find(R"("level":5)"), std::string::npos) << *previous;
    // Saves level 6 over level 6. If each save moved the current record back, the earlier one
    // would now be level 6 and the level 5 save would be lost.
    saveAt(6);
    EXPECT_EQ(DurableSecureString(m_Store, "PlayerData.previous"), previous) << "an unchanged record keeps it";

    // One character of the stored entry changes: the next run goes on from the save before.
    const std::string key = ZEQ::SecurityPlayerPrefs::StoredKey("PlayerData");
    // Swapping the middle character for A, or for B when it is already A, guarantees a change
    // while the length stays the same.
    std::string entry = m_Store->GetString(key);
    entry[entry.size() / 2] = entry[entry.size() / 2] == 'A' ? 'B' : 'A';
    m_Store->SetString(key, entry);
    NextRun();
    data = DataScene();
    EXPECT_EQ(data->PlayerSecret()->level, 5);
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "Stored record \"PlayerData\" cannot be read"));
    // Its next save replaces the damaged entry; the damaged one stays aside, the good one before.
    saveAt(7);
    // A missing entry becomes an empty text, so it fails the search instead of being dereferenced.
    EXPECT_NE(DurableSecureString(m_Store, "PlayerData").value_or("").find(R"("level":7)"), std::string::npos);
    // The replaced entry was damaged, so it must not take the place of the good level 5 save,
    // which would leave no readable fallback.
    EXPECT_EQ(DurableSecureString(m_Store, "PlayerData.previous"), previous);
    EXPECT_EQ(DurableSecureString(m_Store, "PlayerData.damaged"), entry);
}

// Both pooled objects must be the ones assigned in DataScene, and the controller must be found by
// type.
TEST_F(DataControllerTest, BeingLocatedPublishesTheConfigurationAndTheBallPictures) {
    DataScene();
    EXPECT_EQ(ZEQ::Pool::Get<BaseGameConfig>(), m_Config);
    EXPECT_EQ(ZEQ::Pool::Get<GameResources>(), m_Resources);
    EXPECT_NE(Controllers::Get<DataController>(), nullptr);
}

TEST_F(DataControllerTest, PauseAndQuitWriteTheRecordResumeDoesNot) {
    for (const auto& c : LifecycleSteps()) {
        SCOPED_TRACE(c.name);
        // Each step gets a run of its own. The branch for steps that do not save expects no record
        // whatsoever, so one written by an earlier step must not carry over.
        NextRun(false);
        DataController* data = DataScene();
        Frames(1);
        data->PlayerSecret()->level = 41;
        c.step();
        const auto stored = DurableSecureString(m_Store, "PlayerData");
        if (c.saved) {
            ASSERT_TRUE(stored.has_value());
            // The whole text is compared first; the two searches then pin the values themselves,
            // level 41 with LevelName one higher, which a comparison with the serializer's own
            // output could not show.
            EXPECT_EQ(*stored, Records::ToJson(*data->PlayerSecret()));
            EXPECT_NE(stored->find(R"("level":41)"), std::string::npos);
            EXPECT_NE(stored->find(R"("LevelName":42)"), std::string::npos) << "the stored record carries LevelName";
        } else {
            EXPECT_FALSE(stored.has_value());
        }
    }
}

TEST_F(DataControllerTest, TwoPausesWriteTheSameRecordTwice) {
    DataScene();
    Frames(1);
    world().Pause(true);
    const auto first = DurableSecureString(m_Store, "PlayerData");
    // Only a rise in the count is required, so the test does not depend on how many flushes one
    // pause makes. The second pause must still flush although nothing in the record changed.
    const int flushes = m_Store->Flushes();
    world().Pause(true);
    EXPECT_GT(m_Store->Flushes(), flushes);
    EXPECT_EQ(DurableSecureString(m_Store, "PlayerData"), first);
}

struct PlacementCase {
    int depth;
    bool located;
};
// Lets a failing case print its depth instead of the raw bytes of the struct.
inline void PrintTo(const PlacementCase& c, std::ostream* out) { *out << "depth " << c.depth; }


class DataPlacementTest : public DataControllerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(DataPlacementTest, OnlyAChildOrGrandchildOfTheDispatcherIsLocatedAndLoads) {
    StoreSecure("PlayerData", R"({"level":12,"undoCount":3})");
    DataScene(GetParam().depth);
    Frames(1);
    // The comparison yields a bool checked against the expected placement, so one line covers both
    // outcomes. For an unlocated controller the pool still hands out a record, a new one at level
    // 0.
    EXPECT_EQ(ZEQ::Pool::Get<BaseGameConfig>() == m_Config, GetParam().located);
    EXPECT_EQ(ZEQ::Pool::Get<PlayerSecret>()->level, GetParam().located ? 12 : 0);
    // Unloaded, a pause must not overwrite the stored progress with an empty record.
    world().Pause(true);
    EXPECT_NE(DurableSecureString(m_Store, "PlayerData").value_or("")
                  .find(R"("level":12)"),
              std::string::npos);
}

// Two levels below the dispatcher is the deepest place that is served; 3 is the first depth beyond
// it.
INSTANTIATE_TEST_SUITE_P(Depths, DataPlacementTest,
                         ::testing::Values(PlacementCase{1, true}, PlacementCase{2, true}, PlacementCase{3, false}));

// InitData puts a different object in the pool and does not refill the old one, so code holding
// the earlier record must fetch it again to see level 5.
TEST_F(DataControllerTest, InitDataReadsTheStoreAfreshAndReplacesThePooledRecord) {
    DataController* data = DataScene();
    const auto first = data->PlayerSecret();
    StoreSecure("PlayerData", R"({"level":5,"undoCount":2})");
    data->InitData();
    EXPECT_NE(data->PlayerSecret(), first);
    EXPECT_EQ(data->PlayerSecret()->level, 5);
    EXPECT_EQ(ZEQ::Pool::Get<PlayerSecret>(), data->PlayerSecret());
}

TEST_F(DataControllerTest, WithoutAHubNothingIsLoadedOrSavedAndTheFaultIsLogged) {
    StoreSecure("PlayerData", R"({"level":12,"undoCount":3})");
    DataController* data = nullptr;
    // Builds its own scene because DataScene would bring the hub along: only the dispatcher and
    // the data controller are present.
    world().LoadScene([&] {
        Engine::GameObject* root = Make("EventController");
        Dispatcher(root);
        data = Make("Data", root)->AddComponent<DataController>();
        data->baseGameConfig = m_Config;
    });
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no ServicesController"));
    EXPECT_EQ(data->DataService(), nullptr);
    world().Pause(true);
    // The count covers the whole test, so the pause must write nothing, and the stored entry set
    // up at the start must not have caused a flush either.
    EXPECT_EQ(m_Store->Flushes(), 0);
}

}  // namespace
}  // namespace hubtest
