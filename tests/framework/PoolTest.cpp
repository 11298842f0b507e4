// The shared-record pool, the component maps with their free stacks, and the run-time switches
// record the pool hands out.

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "framework/ComponentMap.h"
#include "framework/Pool.h"
#include "game/records/Game.h"
#include "support/TestSupport.h"

namespace fwtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZEQ::ComponentMap;
using ZEQ::Pool;

// The starting value of 100 lets a test tell a new record from one reused with a changed value.
struct Health {
    int value = 100;
};
// A second record type, so that removal by id can be checked across maps of different types.
struct Speed {
    float value = 1.0f;
};

class PoolTest : public testsupport::EngineTest {};

TEST_F(PoolTest, GameFromThePoolIsOneSharedRecordWithItsInitialValues) {
    // Nothing was set beforehand, so the first Get() makes the record and the second must return
    // the same one.
    const auto game = Pool::Get<ZEQ::Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Pool::Get<ZEQ::Game>(), game);

    // These two start with something other than false or zero; the lists below cover fields that
    // start as false or zero.
    EXPECT_TRUE(game->isInterFallbackForReward);
    EXPECT_FLOAT_EQ(game->delayInterstitial, 60.0f);
    // Collected in arrays so that one loop checks them and a failure names the index of the field.
    const bool switches[] = {game->isGiveRewardInShowFullAdsCallback,
                             game->isTutorial,
                             game->isHaveAutoIncreaseDelayInter,
                             game->isHaveTubeCompleteConfetti,
                             game->isHaveTubeTintOnSelect,
                             game->isHaveBounceBall,
                             game->isHaveRewardAdPlusOneTube,
                             game->isHaveRewardAdRemoveOneTypeBall,
                             game->isHaveRewardAdAddShortTube,
                             game->isGameHaveNoRule,
                             game->isBackgroundRandomColor,
                             game->isHaveHighlightValidMove,
                             game->isNoRule};
    for (std::size_t i = 0; i < std::size(switches); ++i) EXPECT_FALSE(switches[i]) << "switch " << i;
    const std::int32_t numbers[] = {game->isFailShowRewardCount, game->constNumberTypeBall,
                                    game->difficultyVersion,     game->ballColorVersion,
                                    game->backgroundVersion};
    for (std::size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i], 0) << "number " << i;
    // Null is expected here, which is not the same as an empty text.
    EXPECT_EQ(game->interDelayConfig, nullptr);
    EXPECT_EQ(game->difficultyConfigVersion, nullptr);

    // A switch set through one holder is seen through every other.
    game->isHaveBounceBall = true;
    EXPECT_TRUE(Pool::Get<ZEQ::Game>()->isHaveBounceBall);
}

TEST_F(PoolTest, SetReplacesTheSharedRecordWhileEarlierHoldersKeepTheOldOne) {
    const auto earlier = Pool::Get<Health>();
    // Marks the old record. After Set() the pool hands out the one holding 42, while this holder
    // still reads 7: the pool swaps its own pointer and leaves the old record untouched.
    earlier->value = 7;
    auto replacement = std::make_shared<Health>();
    replacement->value = 42;
    Pool::Set(replacement);

    EXPECT_EQ(Pool::Get<Health>(), replacement);
    EXPECT_EQ(earlier->value, 7);
    EXPECT_NE(earlier, replacement);
}

TEST_F(PoolTest, SettingNothingIsRefusedWithAnErrorAndTheRecordStays) {
    const auto kept = Pool::Get<Health>();
    // An empty pointer that still has a type, which tells the pool whose record is meant.
    Pool::Set(std::shared_ptr<Health>());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "Cannot set null object to Pool"));
    EXPECT_EQ(Pool::Get<Health>(), kept);
}

TEST_F(PoolTest, SharedMapIsMadeOnceAndNewMapIgnoresItsArgument) {
    const auto shared = Pool::GetMap<Health>();
    EXPECT_EQ(Pool::GetMap<Health>(), shared);
    // Added before NewMap() gets this map as its argument, so copied content would show as id 1 in
    // the new map.
    shared->AddNew(1);

    const auto fresh = Pool::NewMap<Health>(shared);
    EXPECT_NE(fresh, shared);
    EXPECT_FALSE(fresh->IsContain(1));
    EXPECT_TRUE(shared->IsContain(1));
    // Making a separate map must not put it in the place of the shared one.
    EXPECT_EQ(Pool::GetMap<Health>(), shared);
}

TEST_F(PoolTest, RemoveDetachesTheIdFromEveryMapAndFreesEachRecord) {
    const auto health = Pool::GetMap<Health>();
    // One map is the shared one and the other comes from NewMap(). Remove() has to reach both, so
    // the pool must keep track of separate maps as well.
    const auto speed = Pool::NewMap<Speed>();
    const auto healthRecord = health->AddNew(5);
    const auto speedRecord = speed->AddNew(5);
    health->AddNew(6);

    Pool::Remove(5);
    EXPECT_FALSE(health->IsContain(5));
    EXPECT_FALSE(speed->IsContain(5));
    EXPECT_TRUE(health->IsContain(6));
    // The record freed from id 5 comes back under id 7, which shows that it went to its map's free
    // stack and was not dropped.
    EXPECT_EQ(health->AddNew(7), healthRecord);
    EXPECT_EQ(speed->AddNew(8), speedRecord);

    // Before this call the health map holds ids 6 and 7, and its stack is empty because AddNew(7)
    // took the freed record. Clearing it pushes both, hence the count of 2.
    Pool::RemoveAll();
    EXPECT_THAT(*health->GetArrayObjID(), IsEmpty());
    EXPECT_THAT(*speed->GetArrayObjID(), IsEmpty());
    EXPECT_EQ(health->FreeCount(), 2u);
}

// ---- component maps --------------------------------------------------------------------------

TEST(ComponentMapTest, FreeStackIsLastInFirstOutAndRecordsKeepTheirValues) {
    ComponentMap<Health> map;
    const auto r1 = map.AddNew(1);
    const auto r2 = map.AddNew(2);
    const auto r3 = map.AddNew(3);
    // Marks the record so that it can be recognised after its reuse.
    r2->value = 2;
    // Pushes r1, r2 and r3 in that order, so the next three AddNew() calls pop r3, r2 and r1. A
    // reused record keeps its old content, and a caller who needs starting values has to set them.
    map.Remove(1);
    map.Remove(2);
    map.Remove(3);

    const auto a = map.AddNew(10);
    const auto b = map.AddNew(11);
    const auto c = map.AddNew(12);
    EXPECT_EQ(a, r3);
    EXPECT_EQ(b, r2);
    EXPECT_EQ(c, r1);
    EXPECT_EQ(b->value, 2);  // not cleared on its way through the stack
    EXPECT_EQ(map.AddNew(13)->value, Health{}.value);  // the stack is empty: a new record
}

TEST(ComponentMapTest, RemoveAllFreesTheCurrentIdsInListOrder) {
    ComponentMap<Health> map;
    const auto r1 = map.AddNew(1);
    // Caching the list at one id makes a stale list visible: RemoveAll() working from it would
    // free id 1 and miss 2 and 3.
    EXPECT_THAT(map.GetListObjID(), ElementsAre(1));  // caches the id list now
    const auto r2 = map.AddNew(2);
    const auto r3 = map.AddNew(3);

    map.RemoveAll();
    EXPECT_FALSE(map.IsContain(1));
    EXPECT_FALSE(map.IsContain(2));
    EXPECT_FALSE(map.IsContain(3));
    EXPECT_EQ(map.FreeCount(), 3u);
    EXPECT_THAT(map.GetListObjID(), IsEmpty());
    // Pushed in list order: the last id's record comes back first.
    EXPECT_EQ(map.AddNew(7), r3);
    EXPECT_EQ(map.AddNew(8), r2);
    EXPECT_EQ(map.AddNew(9), r1);
}

TEST(ComponentMapTest, LookupOfAnAbsentIdThrowsAndAddsNothing) {
    ComponentMap<Health> map;
    map.AddNew(1);
    // Equal pointers afterwards mean that the cached array was not rebuilt, so the failed lookup
    // did not count as a change.
    const auto ids = map.GetArrayObjID();
    EXPECT_THROW(map.Get(2), std::out_of_range);
    EXPECT_FALSE(map.IsContain(2));
    EXPECT_EQ(map.GetArrayObjID(), ids);
}

TEST(ComponentMapTest, DuplicateIdIsRefusedWithoutTakingAFreeRecordOrTouchingTheCaches) {
    ComponentMap<Health> map;
    const auto kept = map.AddNew(1);
    map.AddNew(2);
    // Leaves one free record on the stack, so that a refused AddNew() which had taken it would
    // show as a count of zero.
    map.Remove(2);
    const auto ids = map.GetArrayObjID();

    // The duplicate check has to come before a record is popped and before the caches are dropped,
    // since the exception leaves no later step to put them back.
    EXPECT_THROW(map.AddNew(1), std::invalid_argument);
    EXPECT_THROW(map.Add(1, std::make_shared<Health>()), std::invalid_argument);
    EXPECT_EQ(map.FreeCount(), 1u);
    EXPECT_EQ(map.Get(1), kept);
    EXPECT_EQ(map.GetArrayObjID(), ids);
}

TEST(ComponentMapTest, IdCachesAreTheSameObjectsUntilAChange) {
    ComponentMap<Health> map;
    map.AddNew(1);
    const auto array = map.GetArrayObjID();
    // The two caches behave differently: a change makes a new array, but refills the same vector.
    // Whoever holds this address sees the new ids after the next GetListObjID() call.
    const std::vector<int>* list = &map.GetListObjID();
    EXPECT_EQ(map.GetArrayObjID(), array);
    map.Remove(99);  // absent: nothing changes
    EXPECT_EQ(map.GetArrayObjID(), array);

    // Every kind of change makes a new array and refills the kept list.
    struct Change {
        const char* name;
        std::function<void()> apply;
        std::vector<int> ids;
    };
    // The changes build on one another in the same map, which starts with id 1, so the rows cannot
    // be reordered without new expected ids: {1, 2}, {1, 2, 3}, {2, 3}, then none.
    const std::vector<Change> changes{
        {"AddNew", [&] { map.AddNew(2); }, {1, 2}},
        {"Add", [&] { map.Add(3, std::make_shared<Health>()); }, {1, 2, 3}},
        {"Remove", [&] { map.Remove(1); }, {2, 3}},
        {"RemoveAll", [&] { map.RemoveAll(); }, {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Reading the array first ensures that there is a cached one for the change to drop.
        const auto before = map.GetArrayObjID();
        change.apply();
        const auto after = map.GetArrayObjID();
        EXPECT_NE(after, before);
        EXPECT_EQ(*after, change.ids);
        EXPECT_EQ(&map.GetListObjID(), list);
        EXPECT_EQ(map.GetListObjID(), change.ids);
    }
}

}  // namespace
}  // namespace fwtest
