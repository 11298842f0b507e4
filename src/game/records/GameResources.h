#pragma once
// The ball pictures, indexed by colour id, in two versions; Game.ballColorVersion picks one.

#include <string>
#include <vector>

#include "platform/json/RecordFields.h"

struct GameResources {
    std::vector<std::string> listBallSpriteV1;
    std::vector<std::string> listBallSpriteV2;

    // listBallSpriteV2 when the pool's Game.ballColorVersion is 2, listBallSpriteV1 otherwise.
    const std::vector<std::string>& ListBallSprite() const;
};

template <>
struct Records::Description<GameResources> {
    static const RecordType<GameResources>& Get() {
        static const RecordType<GameResources> type{"GameResources",
                                                    {
                                                        Member("listBallSpriteV1", &GameResources::listBallSpriteV1),
                                                        Member("listBallSpriteV2", &GameResources::listBallSpriteV2),
                                                        Property("ListBallSprite", &GameResources::ListBallSprite),
                                                    }};
        return type;
    }
};
