#pragma once
// Per-type tables that attach data records to integer object ids, with a free stack per map so
// records are reused. A record handed out again keeps its old values: the caller resets them.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZEQ {

class IComponentMap {
public:
    virtual ~IComponentMap() = default;
    virtual std::shared_ptr<const std::vector<int>> GetArrayObjID() = 0;
    virtual bool IsContain(int objID) const = 0;
    virtual void Remove(int objID) = 0;
    virtual void RemoveAll() = 0;
};

template <class TComponent>
class ComponentPool {
public:
    // Last in, first out; a new record when the stack is empty.
    std::shared_ptr<TComponent> Get() {
        if (m_Pool.empty()) return std::make_shared<TComponent>();
        auto record = std::move(m_Pool.back());
        m_Pool.pop_back();
        return record;
    }
    void Free(std::shared_ptr<TComponent> component) {
        if (component) m_Pool.push_back(std::move(component));
    }
    std::size_t Count() const { return m_Pool.size(); }

private:
    std::vector<std::shared_ptr<TComponent>> m_Pool;
};

template <class TComponent>
class ComponentMap final : public IComponentMap {
public:
    using Record = std::shared_ptr<TComponent>;

    Record AddNew(int objID) {
        // Check first, so a refused id does not cost a free record.
        if (IsContain(objID)) throw std::invalid_argument(Duplicate(objID));
        Record record = m_Pool.Get();
        m_Map.emplace(objID, record);
        MarkChanged();
        return record;
    }

    void Add(int objID, Record component) {
        if (IsContain(objID)) throw std::invalid_argument(Duplicate(objID));
        m_Map.emplace(objID, std::move(component));
        MarkChanged();
    }

    Record Get(int objID) const {
        auto it = m_Map.find(objID);
        if (it == m_Map.end()) throw std::out_of_range("ComponentMap: no record for id " + std::to_string(objID));
        return it->second;
    }

    bool IsContain(int objID) const override { return m_Map.count(objID) != 0; }

    void Remove(int objID) override {
        auto it = m_Map.find(objID);
        if (it == m_Map.end()) return;
        m_Pool.Free(it->second);
        m_Map.erase(it);
        MarkChanged();
    }

    void RemoveAll() override {
        for (auto& [id, record] : m_Map) m_Pool.Free(record);
        m_Map.clear();
        MarkChanged();
    }

    // The ids, in ascending order. Rebuilt only after a change; until then the same object.
    std::shared_ptr<const std::vector<int>> GetArrayObjID() override {
        if (m_IsArrayChanged || !m_ArrayObjID) {
            auto ids = std::make_shared<std::vector<int>>();
            ids->reserve(m_Map.size());
            for (auto& entry : m_Map) ids->push_back(entry.first);
            m_ArrayObjID = std::move(ids);
            m_IsArrayChanged = false;
        }
        return m_ArrayObjID;
    }

    // The kept list, refilled after a change; callers must not change it.
    const std::vector<int>& GetListObjID() {
        if (m_IsListChanged) {
            m_ListObjID.clear();
            for (auto& entry : m_Map) m_ListObjID.push_back(entry.first);
            m_IsListChanged = false;
        }
        return m_ListObjID;
    }

    std::size_t FreeCount() const { return m_Pool.Count(); }

private:
    void MarkChanged() {
        m_IsArrayChanged = true;
        m_IsListChanged = true;
    }
    static std::string Duplicate(int objID) {
        return "ComponentMap: id " + std::to_string(objID) + " already has a record";
    }

    std::map<int, Record> m_Map;
    std::shared_ptr<const std::vector<int>> m_ArrayObjID;
    std::vector<int> m_ListObjID;
    bool m_IsArrayChanged = true;
    bool m_IsListChanged = true;
    ComponentPool<TComponent> m_Pool;
};

}  // namespace ZEQ
