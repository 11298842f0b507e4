#include "game/records/GameResources.h"

#include "framework/Pool.h"
#include "game/records/Game.h"

const std::vector<std::string>& GameResources::ListBallSprite() const {
    // Fetched at each call, so a version switched by the AB tests counts at once.
    return ZEQ::Pool::Get<ZEQ::Game>()->ballColorVersion == 2 ? listBallSpriteV2 : listBallSpriteV1;
}
