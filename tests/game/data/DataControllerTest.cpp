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

// Differs from each undo count stored by the load cases, so a record showing 7 must have taken it
// from the configuration.
constexpr int UNDO_START = 7;

// Builds scenes with a DataController on top of the hub fixture. The configuration and resources
// are shared pointers kept by the fixture, so tests can check that the pool hands out these very
// objects and not equal copies.
class DataControllerTest : public HubTest {
protected:
    // The hub and a data controller at `depth` below the dispatcher (1: a child).
    DataController* DataScene(int depth = 1) {
        // Captured by reference, as the component is created inside the scene builder and the
        // tests need it afterwards.
        DataController* data = nullptr;
        Scene(AdsOnConfig(), [&](Engine::GameObject* root) {
            Engine::GameObject* parent = root;
            // Depth 1 adds no extra level; depth 3 gives root, Level1, Level2, Data.
            for (int level = 1; level < depth; ++level) parent = Make("Level" + std::to_string(level), parent);
            data = Make("Data", parent)->AddComponent<DataController>();
            // Assigned while the scene is being built: a new record takes its undos from this
            // configuration, so it has to be in place before the record loads.
            data->baseGameConfig = m_Config;
            data->gameResources = m_Resources;
        });
        return data;
    }
    // Writes through the secure module, so the entry has the form the controller reads. To affect
    // the first load it must run before DataScene.
    static void StoreSecure(const std::string& key, const std::string& text) {
        ZEQ::SecurePlayerPrefsModule(std::make_shared<ZEQ::JsonDotNetModule>()).SetString(key, text);
    }

    std::shared_ptr<BaseGameConfig> m_Config = [] {
        auto config = std::make_shared<BaseGameConfig>();
        config->numberUndoStart = UNDO_START;
        return config;
    }();
    std::shared_ptr<GameResources> m_Resources = std::make_shared<GameResources>();
};

// The fields stored and tampered prepare the store; level, undoCount and keptAsDamaged are what
// must be found after loading.
struct LoadCase {
    const char* name;
    std::optional<std::string> stored;  // the secure entry's text
    bool tampered;                      // the stored value was edited outside the app
    int level;
    int undoCount;
    // If true, the original text must be found under "PlayerData.damaged"; if false, nothing may
    // be there.
    bool keptAsDamaged;
};
using testsupport::PrintTo;


class DataLoadTest : public DataControllerTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DataLoadTest, ThePlayerRecordIsLoadedAtWakeUpAndPooled) {
    const LoadCase& c = GetParam();
    if (c.stored) StoreSecure("PlayerData", *c.stored);
    if (c.tampered) {
        // The secure store keeps the entry under a derived key, so the raw value is reached
        // through StoredKey. The added "x" makes it differ from what was written.
        const std::string key = ZEQ::SecurityPlayerPrefs::StoredKey("PlayerData");
        m_Store->SetString(key, "x" + m_Store->GetString(key));
    }
    DataController* data = DataScene();

    const auto record = data->PlayerSecret();
    ASSERT_NE(record, nullptr);
    // Compares pointers, so a change made through the pool is seen by the controller and the other
    // way round.
    EXPECT_EQ(record, ZEQ::Pool::Get<PlayerSecret>()) << "the loaded record is the pool's shared instance";
    EXPECT_EQ(record->level, c.level);
    EXPECT_EQ(record->undoCount, c.undoCount);
    // A missing copy reads as "" through the default argument. The stored text is dereferenced
    // only when a copy is expected, since the new-store case has none.
    EXPECT_EQ(ZEQ::SecurePlayerPrefsModule(std::make_shared<ZEQ::JsonDotNetModule>()).GetString("PlayerData.damaged", ""),
              c.keptAsDamaged ? *c.stored : "");
    EXPECT_EQ(data->DataService(), Controllers::Get<ZEQ::ServicesController>()->DataSecure());
    EXPECT_EQ(data->GameRecord(), ZEQ::Pool::Get<ZEQ::Game>());
}

// Shows where the starting undos apply: a stored 0 stays 0, while -5 or a missing count becomes 7.
// A level of the wrong type discards the whole record, so its undo count of 3 is lost as well and
// the text is kept aside. A tampered entry leaves no such copy.
INSTANTIATE_TEST_SUITE_P(
    Stores, DataLoadTest,
    ::testing::Values(
        LoadCase{"a new store", std::nullopt, false, 0, UNDO_START, false},
        LoadCase{"a stored record", R"({"level":12,"undoCount":3})", false, 12, 3, false},
        LoadCase{"a stored undo count of 0 stays", R"({"level":2,"undoCount":0})", false, 2, 0, false},
        LoadCase{"a negative stored undo count", R"({"level":2,"undoCount":-5})", false, 2, UNDO_START, false},
        LoadCase{"a record without undoCount", R"({"level":4})", false, 4, UNDO_START, false},
        LoadCase{"LevelName is ignored when read", R"({"level":4,"undoCount":1,"LevelName":99})", false, 4, 1, false},
        LoadCase{"a damaged record", R"({"level":"twelve","undoCount":3})", false, 0, UNDO_START, true},
        LoadCase{"a tampered entry reads as absent", R"({"level":12,"undoCount":3})", true, 0, UNDO_START, false}));

// Checked straight after the scene is built, without running a frame, so publishing may not wait
// for the first update.
TEST_F(DataControllerTest, BeingLocatedPublishesTheConfigurationAndTheBallPictures) {
    DataScene();
    EXPECT_EQ(ZEQ::Pool::Get<BaseGameConfig>(), m_Config);
    EXPECT_EQ(ZEQ::Pool::Get<GameResources>(), m_Resources);
    EXPECT_NE(Controllers::Get<DataController>(), nullptr);
}

// A step that must not save expects no entry at all, so nothing saved by an earlier step may be
// left when it runs. Each pass therefore begins with NextRun and a new scene.
TEST_F(DataControllerTest, PauseAndQuitWriteTheRecordResumeDoesNot) {
    for (const auto& c : LifecycleSteps()) {
        SCOPED_TRACE(c.name);
        NextRun(false);
        DataController* data = DataScene();
        Frames(1);
        // Changes the record in memory only, so a stored level of 41 can have come only from the
        // step that follows.
        data->PlayerSecret()->level = 41;
        c.step();
        const auto stored = DurableSecureString(m_Store, "PlayerData");
        if (c.saved) {
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(*stored, Records::ToJson(*data->PlayerSecret()));
            EXPECT_NE(stored->find(R"("level":41)"), std::string::npos);
            // LevelName is written as level + 1, here 41 + 1. It is output only: the load case
            // with LevelName 99 still reads level 4.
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
    // Taken between the pauses: equal text alone would also pass if the second pause wrote
    // nothing, so the flush count has to rise as well.
    const int flushes = m_Store->Flushes();
    world().Pause(true);
    EXPECT_GT(m_Store->Flushes(), flushes);
    EXPECT_EQ(DurableSecureString(m_Store, "PlayerData"), first);
}

struct PlacementCase {
    int depth;
    bool located;
};
// GoogleTest finds this overload through the type's namespace and uses it to show the parameter in
// messages.
inline void PrintTo(const PlacementCase& c, std::ostream* out) { *out << "depth " << c.depth; }


class DataPlacementTest : public DataControllerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(DataPlacementTest, OnlyAChildOrGrandchildOfTheDispatcherIsLocatedAndLoads) {
    // Stored before the scene exists, so level 12 shows that the controller loaded, while 0 is the
    // level of an untouched record.
    StoreSecure("PlayerData", R"({"level":12,"undoCount":3})");
    DataScene(GetParam().depth);
    Frames(1);
    // Comparing a truth value with the expectation lets one body serve both the located and the
    // unlocated depths.
    EXPECT_EQ(ZEQ::Pool::Get<BaseGameConfig>() == m_Config, GetParam().located);
    EXPECT_EQ(ZEQ::Pool::Get<PlayerSecret>()->level, GetParam().located ? 12 : 0);
    // Unloaded, a pause must not overwrite the stored progress with an empty record.
    world().Pause(true);
    // A missing entry becomes an empty text, in which the search finds nothing, so lost progress
    // fails the check instead of dereferencing an empty optional.
    EXPECT_NE(DurableSecureString(m_Store, "PlayerData").value_or("")
                  .find(R"("level":12)"),
              std::string::npos);
}

// Depth 2 is the last that is located and 3 the first that is not, so both sides of the limit are
// covered.
INSTANTIATE_TEST_SUITE_P(Depths, DataPlacementTest,
                         ::testing::Values(PlacementCase{1, true}, PlacementCase{2, true}, PlacementCase{3, false}));

TEST_F(DataControllerTest, InitDataReadsTheStoreAfreshAndReplacesThePooledRecord) {
    DataController* data = DataScene();
    // Holding this shared pointer keeps the old record alive, so the new one cannot reuse its
    // address and the pointer comparison below means something.
    const auto first = data->PlayerSecret();
    StoreSecure("PlayerData", R"({"level":5,"undoCount":2})");
    // Replaces the record object instead of refilling it, so a pointer taken earlier still shows
    // the old values and has to be fetched again.
    data->InitData();
    EXPECT_NE(data->PlayerSecret(), first);
    EXPECT_EQ(data->PlayerSecret()->level, 5);
    EXPECT_EQ(ZEQ::Pool::Get<PlayerSecret>(), data->PlayerSecret());
}

TEST_F(DataControllerTest, WithoutAHubNothingIsLoadedOrSavedAndTheFaultIsLogged) {
    StoreSecure("PlayerData", R"({"level":12,"undoCount":3})");
    DataController* data = nullptr;
    // Built by hand because DataScene would bring the hub along; here only the dispatcher stands
    // above the controller.
    world().LoadScene([&] {
        Engine::GameObject* root = Make("EventController");
        Dispatcher(root);
        data = Make("Data", root)->AddComponent<DataController>();
        data->baseGameConfig = m_Config;
    });
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "no ServicesController"));
    EXPECT_EQ(data->DataService(), nullptr);
    world().Pause(true);
    // Counts flushes over the whole test, so neither the pause nor the StoreSecure call at the top
    // may cause one.
    EXPECT_EQ(m_Store->Flushes(), 0);
}

}  // namespace
}  // namespace hubtest
