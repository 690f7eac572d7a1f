#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>

namespace plotwick {
namespace {

TEST(Event, HandlersRunInOrderAndShareTheCaptionByReference) {
    Event<me_Axis, int32_t, std::string&> event;
    std::vector<std::string> seen;
    Subscription first = event.Subscribe([&](me_Axis, int32_t step, std::string& caption) {
        seen.push_back(caption);
        caption = "step " + std::to_string(step);
    });
    Subscription second = event.Subscribe([&](me_Axis axis, int32_t, std::string& caption) {
        seen.push_back(caption);
        if (axis == axis_Y) caption += "!";
    });
    std::string caption = "10";
    event.Raise(axis_Y, 3, caption);
    EXPECT_EQ(caption, "step 3!");
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "step 3"}));
}

TEST(Event, SubscriptionEndsWhenResetOrDestroyed) {
    Event<int> event;
    int calls = 0;
    Subscription kept = event.Subscribe([&](int) { ++calls; });
    {
        Subscription scoped = event.Subscribe([&](int) { calls += 10; });
        event.Raise(0);
    }
    event.Raise(0);
    kept.Reset();
    event.Raise(0);
    EXPECT_EQ(calls, 12);
}

TEST(Event, UnsubscribingDuringRaiseAppliesToTheNextRaise) {
    Event<> event;
    int calls = 0;
    Subscription self;
    self = event.Subscribe([&] {
        ++calls;
        self.Reset();
    });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, SubscriptionMayOutliveTheEvent) {
    Subscription survivor;
    {
        Event<> event;
        survivor = event.Subscribe([] {});
    }
    survivor.Reset();  // must not touch the destroyed event
    SUCCEED();
}

}  // namespace
}  // namespace plotwick
