// Builds one chart of each kind against the installed package: every public header is found, and
// the library links.
#include <iostream>
#include <string>

#include <plotwick/plotwick.hpp>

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
    return all_three ? 0 : 1;
}
