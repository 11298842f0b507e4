/*
 * Covers the event type that carries callbacks and the parameter list sent with app events.
 * Subscribing returns a token that is later used to remove the handler, and changes made by
 * handlers during a delivery must neither disturb it nor add calls to it. Parameters keep their
 * insertion order because the written JSON shows it.
 */
#include <string>
#include <vector>

#include "platform/sdk/AppEventParameters.h"
#include "platform/sdk/SdkEvent.h"
#include "support/TestSupport.h"

namespace {

using Platform::Sdk::AppEventParameters;
using Platform::Sdk::SdkEvent;
using Platform::Sdk::SubscriptionToken;

class SdkEventTest : public testsupport::EngineTest {};

TEST_F(SdkEventTest, HandlersRunInSubscriptionOrderAndAnUnsubscribedOneNoLonger) {
    SdkEvent<std::string, int> event;
    std::vector<std::string> calls;
    const auto a =
        event.Subscribe([&](const std::string& s, int n) { calls.push_back("a" + s + std::to_string(n)); });
    event.Subscribe([&](const std::string& s, int n) { calls.push_back("b" + s + std::to_string(n)); });
    // Token 0 stands for "not subscribed", so real subscriptions need other values.
    EXPECT_EQ(event.Subscribe(nullptr), 0u) << "an empty handler is not kept";
    EXPECT_EQ(event.Count(), 2u);

    event.Invoke("x", 1);
    EXPECT_TRUE(event.Unsubscribe(a));
    EXPECT_FALSE(event.Unsubscribe(a)) << "a token unsubscribes once";
    event.Invoke("y", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"ax1", "bx1", "by2"}));
}

TEST_F(SdkEventTest, DeliveryIsSafeAgainstChangesMadeByItsOwnHandlers) {
    SdkEvent<int> event;
    std::vector<std::string> calls;
    SubscriptionToken self = 0, victim = 0;
    // The first handler stops listening, removes the third, and adds a fourth, all mid-delivery.
    self = event.Subscribe([&](const int&) {
        calls.push_back("self");
        event.Unsubscribe(self);
        event.Unsubscribe(victim);
        event.Subscribe([&](const int&) { calls.push_back("late"); });
    });
    event.Subscribe([&](const int&) { calls.push_back("second"); });
    victim = event.Subscribe([&](const int&) { calls.push_back("victim"); });

    event.Invoke(1);
    // Removal takes effect at once, even for a handler still to come, while a new handler waits
    // for the next delivery.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(SdkEventTest, ParametersKeepTheirFirstInsertionOrderAndTheirNumberKinds) {
    AppEventParameters params;
    params.Set("zeta", 1)
        .Set("alpha", "text")
        .Set("mid", 2.5)
        .Set("level", 7L)
        .Set("zeta", 9)
        .Set("ratio", 0.1f);
    const auto json = params.ToJson();
    ASSERT_EQ(json.size(), 5u);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "level", "ratio"}))
        << "a key set again keeps its first place";
    // Widened to double, 0.1f would print as 0.10000000149011612.
    EXPECT_EQ(json.dump(), R"({"zeta":9,"alpha":"text","mid":2.5,"level":7,"ratio":0.1})")
        << "whole numbers stay whole, a float is written in its shortest form";
    ASSERT_NE(params.Find("alpha"), nullptr);
    EXPECT_EQ(std::get<std::string>(*params.Find("alpha")), "text");
    EXPECT_EQ(params.Find("missing"), nullptr);
}

}  // namespace
