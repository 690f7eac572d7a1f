#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/plotwick.hpp>

#include <plotwick/document/export.hpp>
#include <plotwick/document/warning.hpp>

namespace plotwick::render {
struct ElementBounds;
}

namespace plotwick::document {

namespace details {
struct LoadedState;
}

// A chart made from a document, with what keeps the document's step captions in place.
class PLOTWICK_DOCUMENT_API LoadedChart {
public:
    LoadedChart(LoadedChart&&) noexcept;
    LoadedChart& operator=(LoadedChart&&) noexcept;
    ~LoadedChart();

    // The chart's class: "CChartPie", "CChartLine" or "CChartSingleBar".
    std::string_view Kind() const noexcept;
    // The chart's tree, built anew; a DocumentError of ErrorKind::Chart when the object model
    // refuses to build it (a run-time error), naming the member at fault where it can.
    markup::ElementPtr Markup() const;
    // The title's caption.
    std::string Title() const;
    // What the chart shows, in one sentence: the accessible description of a picture. `tree`,
    // when given, is the tree built from this chart, whose legend says what a pie shows after
    // combining; without it the pie's slices are described as they are.
    std::string Summary(const markup::Element* tree = nullptr) const;
    // What the document sets that is allowed but likely not meant, in document order.
    const std::vector<Warning>& Warnings() const noexcept;
    // The JSON pointers of the values the document sets, outside its item lists, in document
    // order ("/Axes/axis_X/MinValue", "/Title/Font/Size"): what fitting the chart leaves as it is.
    const std::vector<std::string>& SetMembers() const noexcept;
    // Whether the values on each axis, by me_Axis, were given as ISO 8601 dates (a line chart's
    // points, inline or from CSV columns of dates).
    std::array<bool, 2> DateAxes() const noexcept;
    // What the chart, laid out in its picture, shows badly: points outside the axes, captions
    // that overlap or are cut, a legend or the whole chart cut. Each names the member to change
    // (its line and column where the document sets it) or suggests "Fit". A DocumentError of
    // ErrorKind::Chart when the chart cannot be built or laid out.
    std::vector<Warning> LayoutWarnings() const;
    // The same for the tree Markup built and that tree's layout in the picture (the drawing's
    // render::RenderOptions::Bounds): neither is made again, so that a caller who draws the
    // chart lays it out once.
    std::vector<Warning> LayoutWarnings(const markup::ElementPtr& tree, const std::vector<render::ElementBounds>& layout) const;
    // The picture's width and height: what LoadOptions gave, else the document's "Fit" size when
    // it fits, else unset (the chart's own size).
    std::optional<double> PictureWidth() const noexcept;
    std::optional<double> PictureHeight() const noexcept;

    // The chart when it is a pie chart, else nullptr.
    std::shared_ptr<CChartPie> Pie() const noexcept;
    // The chart when it is a line chart, else nullptr.
    std::shared_ptr<CChartLine> Line() const noexcept;
    // The chart when it is a single-bar chart, else nullptr.
    std::shared_ptr<CChartSingleBar> Bar() const noexcept;

    // Made by Load.
    explicit LoadedChart(std::unique_ptr<details::LoadedState> state) noexcept;

private:
    std::vector<Warning> WarningsOf(const markup::ElementPtr* tree, const std::vector<render::ElementBounds>* layout) const;

    std::unique_ptr<details::LoadedState> state_;
};

}  // namespace plotwick::document
