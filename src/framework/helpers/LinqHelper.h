#pragma once
// List operations that walk a list by index, in order, calling the given function once per
// element unless said otherwise. The forms with a `results` list or map clear it and fill it, so
// a caller can keep one and avoid an allocation per call; the forms without make a new one.
// Any list with size() and operator[] will do (std::vector, std::array, std::deque).
//
//   Foreach  Where  Select  ToList  ToDictionary  Aggregate  All  Any  Find  FindIndex
//   First  Last  Min  Max  Sum  OrderBy
//
// First, Last, Min and Max of an empty list throw std::out_of_range; ToDictionary throws
// std::invalid_argument on a repeated key.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEQ::Linq {

template <class List>
using ElementOf = std::remove_cvref_t<decltype(std::declval<List&>()[0])>;

class LinqHelper {
public:
    LinqHelper() = delete;

    template <class List, class Action>
    static void Foreach(List& items, Action action) {
        for (std::size_t i = 0; i < items.size(); ++i) std::invoke(action, items[i]);
    }

    template <class List, class Results, class Func>
    static Results& Where(const List& items, Results& results, Func func) {
        if (Same(items, results)) {  // filtering a list into itself
            Results kept;
            Where(items, kept, func);
            results = std::move(kept);
            return results;
        }
        results.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::invoke(func, items[i])) results.push_back(items[i]);
        return results;
    }
    template <class List, class Func>
    static std::vector<ElementOf<List>> Where(const List& items, Func func) {
        std::vector<ElementOf<List>> results;
        Where(items, results, func);
        return results;
    }

    template <class List, class Results, class Func>
    static Results& Select(const List& items, Results& results, Func func) {
        if (Same(items, results)) {
            Results mapped;
            Select(items, mapped, func);
            results = std::move(mapped);
            return results;
        }
        results.clear();
        for (std::size_t i = 0; i < items.size(); ++i) results.push_back(std::invoke(func, items[i]));
        return results;
    }
    template <class List, class Func>
    static auto Select(const List& items, Func func) {
        std::vector<std::decay_t<std::invoke_result_t<Func&, const ElementOf<List>&>>> results;
        Select(items, results, func);
        return results;
    }

    template <class List, class Results>
    static Results& ToList(const List& source, Results& results) {
        if (Same(source, results)) return results;  // already holds exactly the source
        results.clear();
        for (std::size_t i = 0; i < source.size(); ++i) results.push_back(source[i]);
        return results;
    }
    template <class List>
    static std::vector<ElementOf<List>> ToList(const List& source) {
        std::vector<ElementOf<List>> results;
        ToList(source, results);
        return results;
    }

    template <class List, class Map, class KeySelector>
    static Map& ToDictionary(const List& items, Map& dictionary, KeySelector keySelector) {
        dictionary.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!dictionary.try_emplace(std::invoke(keySelector, items[i]), items[i]).second)
                throw std::invalid_argument("LinqHelper::ToDictionary: element " + std::to_string(i) +
                                            " repeats the key of an earlier element");
        }
        return dictionary;
    }
    template <class List, class KeySelector>
    static auto ToDictionary(const List& items, KeySelector keySelector) {
        using Key = std::decay_t<std::invoke_result_t<KeySelector&, const ElementOf<List>&>>;
        std::unordered_map<Key, ElementOf<List>> dictionary;
        ToDictionary(items, dictionary, keySelector);
        return dictionary;
    }

    template <class List, class Accumulate, class Func>
    static Accumulate Aggregate(const List& items, Accumulate seed, Func accumulator) {
        for (std::size_t i = 0; i < items.size(); ++i)
            seed = std::invoke(accumulator, std::move(seed), items[i]);
        return seed;
    }

    template <class List, class Func>
    static bool All(const List& items, Func func) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!std::invoke(func, items[i])) return false;
        return true;
    }
    template <class List, class Func>
    static bool Any(const List& items, Func func) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::invoke(func, items[i])) return true;
        return false;
    }

    // The first element for which func is true, or null.
    template <class List, class Func>
    static auto Find(List& items, Func func) -> decltype(&items[0]) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::invoke(func, items[i])) return &items[i];
        return nullptr;
    }
    // Its index, or -1.
    template <class List, class Func>
    static int FindIndex(const List& items, Func func) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (std::invoke(func, items[i])) return static_cast<int>(i);
        return -1;
    }

    template <class List>
    static decltype(auto) First(List& items) {
        NotEmpty(items, "First");
        return items[0];
    }
    template <class List>
    static decltype(auto) Last(List& items) {
        NotEmpty(items, "Last");
        return items[items.size() - 1];
    }

    // The first element with the smallest / largest key.
    template <class List, class Func>
    static decltype(auto) Min(List& items, Func func) {
        return items[Best(items, func, "Min", std::less<>{})];
    }
    template <class List, class Func>
    static decltype(auto) Max(List& items, Func func) {
        return items[Best(items, func, "Max", std::greater<>{})];
    }

    template <class List, class Func>
    static float Sum(const List& items, Func func) {
        float total = 0.0f;
        for (std::size_t i = 0; i < items.size(); ++i) total += static_cast<float>(std::invoke(func, items[i]));
        return total;
    }

    // Sorts in place by ascending key and returns the same list. Each position is compared with
    // every later one and the two swapped when its key is strictly greater; the key function is
    // called for every comparison, and equal keys may change order.
    template <class List, class Func>
    static List& OrderBy(List& items, Func func) {
        using std::swap;
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j)
                if (std::invoke(func, items[i]) > std::invoke(func, items[j]))
                    swap(items[i], items[j]);
        return items;
    }

private:
    template <class A, class B>
    static bool Same(const A& a, const B& b) {
        return static_cast<const void*>(&a) == static_cast<const void*>(&b);
    }

    template <class List>
    static void NotEmpty(const List& items, const char* operation) {
        if (items.size() == 0)
            throw std::out_of_range(std::string("LinqHelper::") + operation + ": the list is empty");
    }

    template <class List, class Func, class Better>
    static std::size_t Best(const List& items, Func& func, const char* operation, Better better) {
        NotEmpty(items, operation);
        std::size_t best = 0;
        auto bestKey = std::invoke(func, items[0]);
        for (std::size_t i = 1; i < items.size(); ++i) {
            auto key = std::invoke(func, items[i]);
            if (better(key, bestKey)) {
                best = i;
                bestKey = key;
            }
        }
        return best;
    }
};

}  // namespace ZEQ::Linq
