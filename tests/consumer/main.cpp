// Builds one chart of each kind against the installed package: every public header is found, and
// the library links. Errors thrown inside the library are caught by their types, and a handler
// object of the consumer's own is called back by the library, as a host's would be.
#include <iostream>
#include <memory>
#include <string>

// The format function's old header first, as a host that has not moved to the new one has it.
#include <plotwick/core/number_format.hpp>
#include <plotwick/plotwick.hpp>

namespace {

class CountingHandler : public plotwick::markup::HandlerObject {
public:
    bool InvokeHandler(std::string_view method, const plotwick::markup::ElementPtr&,
                       plotwick::markup::RoutedEventArgs&) override {
        if (method != "Entered") return false;
        ++calls;
        return true;
    }
    int calls = 0;
};

bool ErrorsKeepTheirTypes() {
    auto pie = plotwick::CChartPie::Create();
    bool runtime_error = false, markup_error = false;
    try {
        pie->Slices()->Slice(1);
    } catch (const plotwick::RuntimeError& error) {
        runtime_error = error.Number() == plotwick::RuntimeError::SubscriptOutOfRange;
    }
    try {
        plotwick::markup::GetMarkupContext().Create("NoSuchElement");
    } catch (const plotwick::markup::MarkupError&) {
        markup_error = true;
    }
    return runtime_error && markup_error;
}

bool HandlersAreCalledBack() {
    auto& context = plotwick::markup::GetMarkupContext();
    auto handler = std::make_shared<CountingHandler>();
    context.RegisterHandlerObject(handler);
    auto border = context.Create("Border");
    border->AddHandler(plotwick::markup::RoutedEvent::MouseEnter, "Entered");
    context.RaiseMouseEnter(border);
    return handler->calls == 1;
}

}  // namespace

int main() {
    auto pie = plotwick::CChartPie::Create();
    pie->Slices()->Add()->Degrees(120);

    auto line = plotwick::CChartLine::Create();
    line->Series()->Add()->DataPoints()->Add(1, 2);

    auto bar = plotwick::CChartSingleBar::Create();
    bar->BarAxis()->Bars()->Add()->Value(40);

    const std::string xaml = plotwick::markup::ToXaml(*pie->Xaml()->ChartMarkup()) +
                             plotwick::markup::ToXaml(*line->Xaml()->ChartMarkup()) +
                             plotwick::markup::ToXaml(*bar->Xaml()->ChartMarkup());
    std::cout << xaml;
    const bool all_three = xaml.find("<Path") != std::string::npos && xaml.find("<Polyline") != std::string::npos &&
                           xaml.find("<UniformGrid") != std::string::npos;
    if (!all_three) std::cerr << "consumer: a chart is missing from the markup\n";
    const bool errors = ErrorsKeepTheirTypes();
    if (!errors) std::cerr << "consumer: an error of the library was not caught by its type\n";
    const bool handlers = HandlersAreCalledBack();
    if (!handlers) std::cerr << "consumer: the handler object was not called back\n";
    const bool format = plotwick::FormatNumber(1234.5, "#,##0.00") == "1,234.50";
    if (!format) std::cerr << "consumer: the format function gave the wrong text\n";
    return all_three && errors && handlers && format ? 0 : 1;
}
