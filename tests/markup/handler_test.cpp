#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::markup {
namespace {

// Records the calls the kit makes.
class RecordingHandler : public HandlerObject {
public:
    bool InvokeHandler(std::string_view method, const ElementPtr& sender, RoutedEventArgs& args) override {
        if (method != "Over" && method != "Out") return false;
        calls.push_back(std::string(method) + ":" + sender->GetText("Name") +
                        (args.Event == RoutedEvent::MouseEnter ? ":enter" : ":leave"));
        return true;
    }
    std::vector<std::string> calls;
};

TEST(Handlers, MouseEventsCallTheRegisteredMethodsByName) {
    MarkupContext& context = GetMarkupContext();
    const auto handler = std::make_shared<RecordingHandler>();
    context.RegisterHandlerObject(handler);
    const ElementPtr slice = context.Create("Path");
    slice->Set("Name", std::string("Slice1"));
    slice->AddHandler(RoutedEvent::MouseEnter, "Over");
    slice->AddHandler(RoutedEvent::MouseLeave, "Out");

    context.RaiseMouseEnter(slice);
    context.RaiseMouseLeave(slice);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"Over:Slice1:enter", "Out:Slice1:leave"}));

    slice->AddHandler(RoutedEvent::MouseEnter, "Missing");
    EXPECT_THROW(context.RaiseMouseEnter(slice), MarkupError);
}

TEST(Handlers, TheContextDoesNotKeepTheHandlerAlive) {
    MarkupContext& context = GetMarkupContext();
    std::weak_ptr<RecordingHandler> weak;
    {
        const auto handler = std::make_shared<RecordingHandler>();
        weak = handler;
        context.RegisterHandlerObject(handler);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(context.RegisteredHandlerObject(), nullptr);
    const ElementPtr slice = context.Create("Path");
    slice->AddHandler(RoutedEvent::MouseEnter, "Over");
    EXPECT_NO_THROW(context.RaiseMouseEnter(slice));  // no handler object: nothing to call
}

}  // namespace
}  // namespace plotwick::markup
