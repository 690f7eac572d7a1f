// A chart document loaded from C++: the same meaning as on the command line, errors with where.
#include <iostream>

#include <plotwick/document/load.hpp>
#include <plotwick/plotwick.hpp>

int main() {
    // [guide]
    plotwick::document::LoadOptions options;
    options.name = "sales.json";  // how messages name the document
    // The files a document may read: none unless the caller says so (here: the working folder).
    options.data = plotwick::document::DataSource::UserFiles(".");
    const auto chart = plotwick::document::Load(
        R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "North", "Percent": 40},
                                                        {"Caption": "South", "Percent": 60}]}})",
        options);
    std::cout << chart.Kind() << ": " << chart.Summary() << '\n';  // CChartPie: Pie chart of 2 slices: North 40 %, ...
    plotwick::markup::ElementPtr tree = chart.Markup();
    chart.Pie()->DiameterPx(200);  // the chart goes on as any other

    try {
        plotwick::document::Load("{\"Chart\": \"CChartPie\",\n \"Diameter\": 3}", options);
    } catch (const plotwick::document::DocumentError& error) {
        // sales.json: /Diameter: unknown member of CChartPie (did you mean "DiameterPx"?)
        std::cout << error.what() << '\n';
        std::cout << error.Pointer() << " at line " << error.Line() << ", column " << error.Column() << '\n';
    }
    // [guide end]
}
