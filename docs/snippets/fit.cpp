// Letting fit choose a line chart's axes and sizes for a 640 x 400 picture, and reading what it
// found.
#include <fstream>
#include <iostream>

#include <plotwick/fit/fit.hpp>
#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>

int main() {
    try {
        auto chart = plotwick::CChartLine::Create();
        chart->Title()->Caption("Daily visitors");
        auto visitors = chart->Series()->Add();
        visitors->Caption("Visitors");
        for (int day = 0; day < 90; ++day)  // from 1 January 2024, as OLE Automation dates
            visitors->DataPoints()->Add(45292 + day, 1200 + 40 * day + (day % 7 == 5 ? -900 : 0));

        // [guide]
        chart->Axes(plotwick::axis_Y)->MinValue(0);  // the host's own: it stands

        plotwick::fit::FitOptions options;
        options.Width = 640;                           // the picture the chart is to fill
        options.Height = 400;
        options.Fixed = {"/Axes/axis_Y/MinValue"};     // members fit leaves as they are
        options.Dates[plotwick::axis_X] = true;        // X values are dates: calendar steps
        for (const plotwick::fit::Finding& finding : plotwick::fit::Fit(*chart, options))
            std::cerr << finding.Member << ": " << finding.Message << '\n';

        plotwick::render::RenderOptions picture;
        picture.Width = options.Width;
        picture.Height = options.Height;
        std::ofstream("visitors.svg") << plotwick::render::RenderSvg(*chart->Xaml()->ChartMarkup(), picture);
        // [guide end]

        // What fit chose: the Y axis from 0, dates on X, and a plot that fills the picture's height.
        const plotwick::CAxis& x = *chart->Axes(plotwick::axis_X);
        const plotwick::CAxis& y = *chart->Axes(plotwick::axis_Y);
        const bool chosen = y.MinValue() == 0 && y.MaxValue() >= 4760 && plotwick::IsDateFormat(x.DisplayFormat()) &&
                            y.MagnitudePx() > 200 && x.MagnitudePx() > 200;
        if (!chosen) std::cerr << "fit: the axes are not what the guide says\n";
        return chosen ? 0 : 1;
    } catch (const plotwick::RuntimeError& error) {
        std::cerr << "fit: error " << error.Number() << ": " << error.what() << '\n';
        return 1;
    } catch (const plotwick::render::RenderError& error) {
        std::cerr << "fit: " << error.what() << '\n';
        return 1;
    }
}
