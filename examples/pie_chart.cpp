// Builds a small pie chart of a household budget and prints its markup as XAML.
#include <iostream>

#include <plotwick/plotwick.hpp>

int main() {
    try {
        auto chart = plotwick::CChartPie::Create();
        chart->Title()->Caption("Monthly budget");
        chart->DiameterPx(160);

        const struct {
            const char* caption;
            float percent;
        } items[] = {{"Rent", 45}, {"Food", 25}, {"Transport", 15}, {"Savings", 15}};
        for (const auto& item : items) {
            auto slice = chart->Slices()->Add();
            slice->Caption(item.caption);
            slice->Percent(item.percent);
        }

        std::cout << plotwick::markup::ToXaml(*chart->Xaml()->ChartMarkup());
    } catch (const plotwick::RuntimeError& error) {
        std::cerr << "pie_chart: error " << error.Number() << ": " << error.what() << '\n';
        return 1;
    }
}
