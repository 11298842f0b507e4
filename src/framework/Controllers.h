#pragma once
// The process-wide registry of controllers, one entry per registered type. The key is the type
// named at registration, not the object's run-time class. A destroyed controller reads as absent.

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/scene/Log.h"
#include "platform/scene/Ref.h"

class Controllers {
public:
    template <class T>
    static void Add(T* controller) {
        if (!controller) Engine::Log::Error("add null controller");
        Dict()[std::type_index(typeid(T))] = Entry::Of(controller);
    }

    template <class T>
    static T* Get() {
        auto& dict = Dict();
        auto it = dict.find(std::type_index(typeid(T)));
        if (it == dict.end() || !it->second.Alive()) return nullptr;
        return static_cast<T*>(it->second.ptr);
    }

    static void Reset() { Dict().clear(); }

private:
    struct Entry {
        void* ptr = nullptr;
        std::weak_ptr<Engine::LifeToken> life;
        bool tracked = false;  // a scene object: its life tells whether it still exists

        template <class T>
        static Entry Of(T* p) {
            Entry e;
            e.ptr = p;
            if (!p) return e;
            const Engine::Object* object = nullptr;
            if constexpr (std::is_base_of_v<Engine::Object, T>) object = p;
            else if constexpr (std::is_polymorphic_v<T>) object = dynamic_cast<const Engine::Object*>(p);
            if (object) {
                e.life = object->Life();
                e.tracked = true;
            }
            return e;
        }
        bool Alive() const { return ptr && (!tracked || !life.expired()); }
    };

    static std::unordered_map<std::type_index, Entry>& Dict();
};
