#pragma once
// Base of the game's scene behaviours, with four lookup caches:
//   SingleFind<T>()              first active T in the loaded scene; cached for the whole process,
//                                an empty result included
//   SingleGet<T>()               T on this object; cached per object
//   SingleGetChild<T>()          T on this object or its active descendants; cached per object
//   SingleCreateIfNotExist<T>(f) a value made once by f; cached per object until SingleClear<T>()

#include <any>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

class BaseBehaviour : public Engine::Component {
public:
    BaseBehaviour() = default;
    // A copy starts with empty per-object caches: they point into the original's object.
    BaseBehaviour(const BaseBehaviour& other) : Engine::Component(other) {}

    template <class T>
    static T* SingleFind() {
        auto& dict = FindDictionary();
        const std::type_index key(typeid(T));
        auto it = dict.find(key);
        if (it == dict.end()) {
            it = dict.emplace(key, Engine::Ref<T>(Engine::FindObjectOfType<T>())).first;
        }
        return std::any_cast<const Engine::Ref<T>&>(it->second).Get();
    }

    template <class T>
    T* SingleGet() {
        return Cached<T>(m_GetDictionary, [this] { return gameObject()->template GetComponent<T>(); });
    }

    template <class T>
    T* SingleGetChild() {
        return Cached<T>(m_GetChildDictionary,
                         [this] { return gameObject()->template GetComponentInChildren<T>(false); });
    }

    template <class T, class Factory>
    T& SingleCreateIfNotExist(Factory&& factory) {
        const std::type_index key(typeid(T));
        auto it = m_CreateIfNotExistDictionary.find(key);
        if (it == m_CreateIfNotExistDictionary.end()) {
            auto value = std::make_shared<T>(factory());
            it = m_CreateIfNotExistDictionary.emplace(key, std::move(value)).first;
        }
        return *std::any_cast<const std::shared_ptr<T>&>(it->second);
    }

    template <class T>
    void SingleClear() {
        m_CreateIfNotExistDictionary.erase(std::type_index(typeid(T)));
    }

    static void ResetFindDictionary() { FindDictionary().clear(); }

private:
    template <class T, class Lookup>
    static T* Cached(std::unordered_map<std::type_index, std::any>& dict, Lookup&& lookup) {
        const std::type_index key(typeid(T));
        auto it = dict.find(key);
        if (it == dict.end()) it = dict.emplace(key, Engine::Ref<T>(lookup())).first;
        return std::any_cast<const Engine::Ref<T>&>(it->second).Get();
    }

    static std::unordered_map<std::type_index, std::any>& FindDictionary();

    std::unordered_map<std::type_index, std::any> m_GetDictionary;
    std::unordered_map<std::type_index, std::any> m_GetChildDictionary;
    std::unordered_map<std::type_index, std::any> m_CreateIfNotExistDictionary;
};
