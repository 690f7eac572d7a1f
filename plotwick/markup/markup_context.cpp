#include <plotwick/markup/markup_context.hpp>

#include <string>

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::markup {

ElementPtr MarkupContext::Create(std::string_view type_name) const {
    const details::TypeInfo* type = details::FindType(type_name);
    if (!type) throw MarkupError("unknown element type '" + std::string(type_name) + "'");
    return std::make_shared<Element>(*type);
}

Thickness MarkupContext::CreateThickness(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
            static_cast<double>(bottom)};
}

void MarkupContext::RegisterHandlerObject(const std::shared_ptr<HandlerObject>& handler) {
    handler_ = handler;
}

void MarkupContext::RaiseEvent(const ElementPtr& element, RoutedEvent event) const {
    if (!element) throw MarkupError("cannot raise an event on no element");
    const std::shared_ptr<HandlerObject> handler = handler_.lock();
    if (!handler) return;
    RoutedEventArgs args{event, element};
    // A copy: a handler may register further handlers on the element.
    const auto registrations = element->Handlers();
    for (const auto& [registered, method] : registrations) {
        if (registered != event) continue;
        if (!handler->InvokeHandler(method, element, args))
            throw MarkupError("the handler object has no method '" + method + "'");
    }
}

MarkupContext& GetMarkupContext() {
    thread_local MarkupContext context;
    return context;
}

}  // namespace plotwick::markup
