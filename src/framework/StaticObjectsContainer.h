#pragma once
// Holds the node under which the controllers that survive scene loads are placed.

#include "platform/scene/GameObject.h"

namespace ZEQ {

class StaticObjectsContainer : public Engine::Cloneable<StaticObjectsContainer> {
public:
    Engine::Ref<Engine::GameObject> staticControllersParent;  // set in the scene

    void OnCloned(const Engine::CloneMap& map) override { map.Remap(staticControllersParent); }
};

}  // namespace ZEQ
