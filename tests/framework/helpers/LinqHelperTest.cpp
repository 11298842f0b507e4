// List operations: results reused or made, early stops, empty-list errors, tie handling and
// the in-place exchange sort.

#include <gmock/gmock.h>

#include <array>
#include <deque>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HelpersFixture.h"
#include "framework/helpers/LinqHelper.h"

namespace helperstest {
namespace {

using ZEQ::Linq::LinqHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Runs the list operations on small containers, often the five numbers and the empty list that the
// fixture supplies. Forms that take a results container are expected to replace its old content,
// and Where and ToList are also checked to return that same object. Lambdas that raise m_Calls
// reveal how often a predicate or key selector is asked, which makes early stops and repeated key
// requests visible. Item carries a name beside its key, so a test can tell which of several
// elements with equal keys was chosen or where sorting moved it.
struct Item {
    std::string name;
    int key;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this overload through the namespace of Item and prints "a:1" in failure
// messages.
void PrintTo(const Item& i, std::ostream* os) { *os << i.name << ":" << i.key; }

class LinqHelperTest : public HelpersTest {
protected:
    // The 8 stands at indexes 2 and 4 on purpose: first-match, repeated-key and early-stop checks
    // depend on it. Changing these values shifts expected results in many tests below.
    std::vector<int> m_Numbers{5, 2, 8, 3, 8};
    std::vector<int> m_Empty;
    // GoogleTest builds a new fixture object for each test, so counting starts at zero; a test
    // that measures twice has to reset it in between.
    int m_Calls = 0;
};

// The message of the std::out_of_range that `call` throws, or "" when it throws none.
template <class Call>
std::string OutOfRangeMessage(Call call) {
    // Another exception type is not caught here and fails the test, so the helper checks the type
    // as well as the text.
    try {
        call();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

TEST_F(LinqHelperTest, ForeachVisitsEveryElementInOrderAndMayChangeIt) {
    std::vector<int> seen;
    // The value is recorded before it is multiplied, so seen holds the old numbers while the list
    // holds the new ones.
    LinqHelper::Foreach(m_Numbers, [&](int& n) {
        seen.push_back(n);
        n *= 10;
    });
    EXPECT_THAT(seen, ElementsAre(5, 2, 8, 3, 8));
    EXPECT_THAT(m_Numbers, ElementsAre(50, 20, 80, 30, 80));
}

TEST_F(LinqHelperTest, WhereClearsTheResultsItIsGivenAndReturnsThem) {
    std::vector<int> results{99, 98};
    std::vector<int>& returned = LinqHelper::Where(m_Numbers, results, [](int n) { return n > 4; });
    // Comparing addresses proves that the given container comes back, not an equal copy.
    EXPECT_EQ(&returned, &results);
    EXPECT_THAT(results, ElementsAre(5, 8, 8));
    EXPECT_THAT(LinqHelper::Where(m_Numbers, [](int n) { return n < 4; }), ElementsAre(2, 3));
    EXPECT_THAT(LinqHelper::Where(m_Empty, [](int) { return true; }), IsEmpty());
}

TEST_F(LinqHelperTest, WhereIntoItsOwnListFiltersIt) {
    // Source and results are one vector here, so clearing the results before reading the source
    // would lose the input.
    LinqHelper::Where(m_Numbers, m_Numbers, [](int n) { return n != 8; });
    EXPECT_THAT(m_Numbers, ElementsAre(5, 2, 3));
}

TEST_F(LinqHelperTest, SelectMapsEveryElementIntoClearedResults) {
    std::vector<std::string> results{"stale"};
    LinqHelper::Select(m_Numbers, results, [](int n) { return std::to_string(n * 2); });
    EXPECT_THAT(results, ElementsAre("10", "4", "16", "6", "16"));
    EXPECT_THAT(LinqHelper::Select(m_Numbers, [](int n) { return n % 2 == 0; }),
                ElementsAre(false, true, true, false, true));
    // Mapping a list into itself has the same hazard: each old value must be read before it is
    // overwritten or cleared.
    LinqHelper::Select(m_Numbers, m_Numbers, [](int n) { return n + 1; });
    EXPECT_THAT(m_Numbers, ElementsAre(6, 3, 9, 4, 9));
}

TEST_F(LinqHelperTest, ToListCopiesTheSourceIntoClearedResults) {
    std::deque<int> source{1, 2, 3};
    std::vector<int> results{7, 7, 7, 7};
    EXPECT_EQ(&LinqHelper::ToList(source, results), &results);
    EXPECT_THAT(results, ElementsAre(1, 2, 3));
    EXPECT_THAT(LinqHelper::ToList(std::array<int, 2>{4, 5}), ElementsAre(4, 5));
    // Copying a list onto itself must leave it whole, although results are otherwise cleared
    // first.
    LinqHelper::ToList(m_Numbers, m_Numbers);
    EXPECT_THAT(m_Numbers, ElementsAre(5, 2, 8, 3, 8));
}

TEST_F(LinqHelperTest, ToDictionaryPutsEachElementUnderItsKey) {
    const std::vector<Item> items{{"a", 1}, {"b", 2}};
    // The stale entry under 9 must be gone afterwards; merging into the old map would keep it.
    std::map<int, Item> reused{{9, {"stale", 9}}};
    LinqHelper::ToDictionary(items, reused, [](const Item& i) { return i.key; });
    EXPECT_THAT(reused, ElementsAre(Pair(1, Item{"a", 1}), Pair(2, Item{"b", 2})));
    EXPECT_THAT(LinqHelper::ToDictionary(items, [](const Item& i) { return i.name; }),
                UnorderedElementsAre(Pair("a", Item{"a", 1}), Pair("b", Item{"b", 2})));
}

TEST_F(LinqHelperTest, ToDictionaryRefusesARepeatedKey) {
    try {
        // The keys are 5, 2, 8, 3, 8, so the second 8 is the repeat, and the message gives its
        // index 4, counted from zero. FAIL covers the case where nothing is thrown.
        LinqHelper::ToDictionary(m_Numbers, [](int n) { return n; });
        FAIL() << "a repeated key was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("element 4"));
    }
}

TEST_F(LinqHelperTest, AggregateFoldsFromFirstToLast) {
    const std::vector<std::string> letters{"a", "b", "c"};
    // Joining strings depends on order, so ">abc" shows both that the seed comes first and that
    // elements follow from front to back.
    EXPECT_EQ(LinqHelper::Aggregate(letters, std::string(">"),
                                    [](std::string acc, const std::string& s) { return acc + s; }),
              ">abc");
    EXPECT_EQ(LinqHelper::Aggregate(m_Empty, 42, [](int acc, int n) { return acc + n; }), 42);
}

TEST_F(LinqHelperTest, AllStopsAtTheFirstFalse) {
    // The comma operator counts the call and then yields the comparison. 5 passes and 2 fails, so
    // the predicate runs twice.
    EXPECT_FALSE(LinqHelper::All(m_Numbers, [&](int n) { return ++m_Calls, n != 2; }));
    EXPECT_EQ(m_Calls, 2);
    EXPECT_TRUE(LinqHelper::All(m_Numbers, [](int n) { return n > 0; }));
    // With no element to contradict it, All is true for an empty list even with a predicate that
    // refuses everything; Any is false in the mirrored case.
    EXPECT_TRUE(LinqHelper::All(m_Empty, [](int) { return false; }));
}

TEST_F(LinqHelperTest, AnyStopsAtTheFirstTrue) {
    // 5 and 2 do not match and the first 8 does, which makes three calls; the last two elements
    // are not asked.
    EXPECT_TRUE(LinqHelper::Any(m_Numbers, [&](int n) { return ++m_Calls, n == 8; }));
    EXPECT_EQ(m_Calls, 3);
    EXPECT_FALSE(LinqHelper::Any(m_Numbers, [](int n) { return n > 100; }));
    EXPECT_FALSE(LinqHelper::Any(m_Empty, [](int) { return true; }));
}

TEST_F(LinqHelperTest, FindGivesTheFirstMatchOrNull) {
    int* found = LinqHelper::Find(m_Numbers, [](int n) { return n == 8; });
    EXPECT_EQ(found, &m_Numbers[2]);
    *found = 0;  // the element itself, not a copy
    EXPECT_EQ(m_Numbers[2], 0);
    EXPECT_EQ(LinqHelper::Find(m_Numbers, [](int n) { return n > 100; }), nullptr);
    EXPECT_EQ(LinqHelper::Find(m_Empty, [](int) { return true; }), nullptr);
}

TEST_F(LinqHelperTest, FindIndexGivesTheFirstMatchingIndexOrMinusOne) {
    EXPECT_EQ(LinqHelper::FindIndex(m_Numbers, [](int n) { return n == 8; }), 2);
    EXPECT_EQ(LinqHelper::FindIndex(m_Numbers, [](int n) { return n > 100; }), -1);
    EXPECT_EQ(LinqHelper::FindIndex(m_Empty, [](int) { return true; }), -1);
}

TEST_F(LinqHelperTest, FirstAndLastGiveTheEndElements) {
    // The addresses must match, so callers get the list's own elements by reference.
    EXPECT_EQ(&LinqHelper::First(m_Numbers), &m_Numbers.front());
    EXPECT_EQ(&LinqHelper::Last(m_Numbers), &m_Numbers.back());
    const std::vector<int> one{7};
    EXPECT_EQ(LinqHelper::First(one), 7);
    EXPECT_EQ(LinqHelper::Last(one), 7);
}

// An empty list has no element to refer to, so these four throw, and each message starts with the
// name of the operation that failed.
TEST_F(LinqHelperTest, EndElementsAndExtremesOfAnEmptyListAreErrors) {
    const auto key = [](int n) { return n; };
    EXPECT_THAT(OutOfRangeMessage([&] { LinqHelper::First(m_Empty); }), HasSubstr("First: the list is empty"));
    EXPECT_THAT(OutOfRangeMessage([&] { LinqHelper::Last(m_Empty); }), HasSubstr("Last: the list is empty"));
    EXPECT_THAT(OutOfRangeMessage([&] { LinqHelper::Min(m_Empty, key); }), HasSubstr("Min: the list is empty"));
    EXPECT_THAT(OutOfRangeMessage([&] { LinqHelper::Max(m_Empty, key); }), HasSubstr("Max: the list is empty"));
}

TEST_F(LinqHelperTest, MinAndMaxGiveTheFirstElementWithTheExtremeKey) {
    // b and d share the lowest key and c and e the highest. The earlier one must win, so a later
    // equal key may not replace the current best.
    std::vector<Item> items{{"a", 3}, {"b", 1}, {"c", 7}, {"d", 1}, {"e", 7}};
    EXPECT_EQ(LinqHelper::Min(items, [](const Item& i) { return i.key; }).name, "b");
    EXPECT_EQ(LinqHelper::Max(items, [](const Item& i) { return i.key; }).name, "c");
    EXPECT_EQ(&LinqHelper::Max(items, [](const Item& i) { return static_cast<float>(i.key) * 0.5f; }),
              &items[2]);
    EXPECT_EQ(LinqHelper::Min(items, [](const Item& i) { return i.name == "d" ? 1 : 5; }).name, "d");
}

// Five elements mean five key requests; the best key so far has to be kept rather than asked for
// again at each comparison.
TEST_F(LinqHelperTest, MinAndMaxAskEachKeyOnce) {
    LinqHelper::Min(m_Numbers, [&](int n) { return ++m_Calls, n; });
    EXPECT_EQ(m_Calls, 5);
    m_Calls = 0;
    LinqHelper::Max(m_Numbers, [&](int n) { return ++m_Calls, n; });
    EXPECT_EQ(m_Calls, 5);
}

TEST_F(LinqHelperTest, SumAddsTheKeysAsFloats) {
    // 5 + 2 + 8 + 3 + 8 is 26, and a quarter of each adds up to 6.5, which shows that fractions
    // survive the sum.
    EXPECT_FLOAT_EQ(LinqHelper::Sum(m_Numbers, [](int n) { return n; }), 26.0f);
    EXPECT_FLOAT_EQ(LinqHelper::Sum(m_Numbers, [](int n) { return static_cast<float>(n) * 0.25f; }), 6.5f);
    EXPECT_EQ(LinqHelper::Sum(m_Empty, [](int n) { return n; }), 0.0f);
}

TEST_F(LinqHelperTest, OrderBySortsInPlaceByAscendingKey) {
    std::vector<Item> items{{"c", 30}, {"a", 10}, {"d", 40}, {"b", 20}};
    std::vector<Item>& sorted = LinqHelper::OrderBy(items, [](const Item& i) { return i.key; });
    EXPECT_EQ(&sorted, &items);
    EXPECT_THAT(items, ElementsAre(Item{"a", 10}, Item{"b", 20}, Item{"c", 30}, Item{"d", 40}));
}

TEST_F(LinqHelperTest, OrderByIsNotStable) {
    // The exchange sort compares the first place with each later one: first and second tie and
    // stay, then low swaps with first. That puts first behind second, so equal keys can change
    // order.
    std::vector<Item> items{{"first", 2}, {"second", 2}, {"low", 1}};
    LinqHelper::OrderBy(items, [](const Item& i) { return i.key; });
    EXPECT_THAT(items, ElementsAre(Item{"low", 1}, Item{"second", 2}, Item{"first", 2}));
}

TEST_F(LinqHelperTest, OrderByAsksBothKeysOfEveryComparison) {
    std::vector<int> numbers{4, 3, 2, 1};
    // Keys are not cached: n elements cost n(n-1) selector calls, here 4 * 3 = 12, so a slow
    // selector or one with side effects is felt.
    LinqHelper::OrderBy(numbers, [&](int n) { return ++m_Calls, static_cast<float>(n); });
    EXPECT_THAT(numbers, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(m_Calls, 12);  // six pairs, two keys each
    LinqHelper::OrderBy(m_Empty, [](int n) { return n; });
    EXPECT_THAT(m_Empty, IsEmpty());
}

}  // namespace
}  // namespace helperstest
