// Loads a chart document against the installed package: the document library's headers are
// found, it links, and its errors reach the caller as DocumentError with their fields.
#include <string>

#include <plotwick/document/load.hpp>
#include <plotwick/markup/xaml_writer.hpp>

int main() {
    const auto chart = plotwick::document::Load(R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})");
    const std::string xaml = plotwick::markup::ToXaml(*chart.Markup());
    bool refused = false;
    try {
        plotwick::document::Load(R"({"Chart": "CChartPie", "Diameter": 3})");
    } catch (const plotwick::document::DocumentError& error) {
        refused = error.Pointer() == "/Diameter" && error.Line() == 1 && error.Column() == 36;
    }
    return xaml.find("<Border") == 0 && chart.Pie() && refused ? 0 : 1;
}
