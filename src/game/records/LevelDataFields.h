/*
 * Gives the three level records the descriptions that generic record code works from, each a type
 * name and a list of named member pointers. A level's tubeData is itself a list of described
 * records, so the level description relies on the tube one. Each Get() builds its table on the
 * first call and returns that same object afterwards.
 */
#pragma once
// The field descriptions of the level records. Kept apart from LevelData.h so that the board,
// which only needs the structs, does not pull in the JSON machinery.

#include "game/records/LevelData.h"
#include "platform/json/RecordFields.h"

template <>
struct Records::Description<TubeData> {
    static const RecordType<TubeData>& Get() {
        static const RecordType<TubeData> type{"TubeData", {Member("balls", &TubeData::balls)}};
        return type;
    }
};

// Stands after the TubeData description: a specialization has to be declared before the first use
// that would instantiate it.
template <>
struct Records::Description<LevelData> {
    static const RecordType<LevelData>& Get() {
        static const RecordType<LevelData> type{"LevelData",
                                                {
                                                    Member("numberTube", &LevelData::numberTube),
                                                    Member("ballToRemove", &LevelData::ballToRemove),
                                                    Member("tubeData", &LevelData::tubeData),
                                                }};
        return type;
    }
};

template <>
struct Records::Description<MoveBallData> {
    static const RecordType<MoveBallData>& Get() {
        static const RecordType<MoveBallData> type{"MoveBallData",
                                                   {
                                                       Member("tubeStart", &MoveBallData::tubeStart),
                                                       Member("tubeDestination", &MoveBallData::tubeDestination),
                                                   }};
        return type;
    }
};
