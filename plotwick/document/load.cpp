// Load: a document's text to a chart, and what the loaded chart answers.

#include <plotwick/document/load.hpp>

#include <plotwick/document/details/applier.hpp>
#include <plotwick/document/details/chart_kinds.hpp>
#include <plotwick/document/details/json_tree.hpp>
#include <plotwick/document/details/quote.hpp>
#include <plotwick/document/details/suggest.hpp>

namespace plotwick::document {
namespace {

using details::Applier;
using details::ChartKind;
using details::JsonTree;
using details::JsonValue;

// "CChartPie, CChartLine or CChartSingleBar"
std::string KindNames(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// The kind the document's first member names; an error at the root or at /Chart otherwise.
const ChartKind& KindOf(JsonValue document, Applier& applier) {
    std::vector<std::string_view> names;
    for (const ChartKind& kind : details::ChartKinds()) names.push_back(kind.name);
    if (!document.IsObject()) applier.Fail("expected a chart document: an object whose first member is \"Chart\"");
    const auto members = document.Members();
    if (members.begin() == members.end() || (*members.begin()).Name() != details::kChartMember) {
        if (document.Find(details::kChartMember)) applier.FailAt(details::kChartMember, "\"Chart\" must be the first member");
        applier.Fail("missing \"Chart\": the first member names the chart, " + KindNames(names));
    }
    const JsonValue chart = (*members.begin()).value;
    for (const ChartKind& kind : details::ChartKinds())
        if (chart.IsString() && chart.Text() == kind.name) return kind;
    Applier::Step step(applier, details::kChartMember, chart);
    applier.Fail("expected " + KindNames(names) + (chart.IsString() ? details::DidYouMean(chart.Text(), names) : ""));
}

}  // namespace

LoadedChart Load(std::string_view json, const LoadOptions& options) {
    if (json.size() > options.limits.document_bytes)
        throw DocumentError(ErrorKind::Value, options.name, "", 0, 0,
                            "the document is larger than " + std::to_string(options.limits.document_bytes >> 20) + " MiB");
    JsonTree tree;
    try {
        tree = JsonTree::Parse(json, options.limits.nesting_depth);
    } catch (const details::JsonSyntaxError& error) {
        const auto [line, column] = details::LineAndColumn(json, error.offset);
        throw DocumentError(ErrorKind::Syntax, options.name, "", line, column, error.message);
    }

    Applier applier(tree, options, details::kNoChart);
    const JsonValue document = tree.Root();
    const ChartKind& kind = KindOf(document, applier);
    applier.ForChart(kind.bit, kind.noun);
    // The whole document first: no file is opened for a document that then fails.
    applier.Check(*kind.root, document);
    applier.OpenFiles();

    auto state = std::make_unique<details::LoadedState>();
    state->kind = &kind;
    state->name = options.name;
    state->chart = kind.apply(document, applier);
    state->facts = applier.AddedFacts();
    if (const auto captions = applier.StepCaptionLists(); captions && kind.step_captions)
        state->step_captions = kind.step_captions(*state, captions);
    state->warnings = applier.TakeWarnings();
    return LoadedChart(std::move(state));
}

// The loaded chart.

LoadedChart::LoadedChart(std::unique_ptr<details::LoadedState> state) noexcept : state_(std::move(state)) {}
LoadedChart::LoadedChart(LoadedChart&&) noexcept = default;
LoadedChart& LoadedChart::operator=(LoadedChart&&) noexcept = default;
LoadedChart::~LoadedChart() = default;

std::string_view LoadedChart::Kind() const noexcept { return state_->kind->name; }

markup::ElementPtr LoadedChart::Markup() const {
    try {
        return state_->kind->markup(*state_);
    } catch (const RuntimeError& error) {
        throw DocumentError(ErrorKind::Chart, state_->name, "", 0, 0,
                            "run-time error " + std::to_string(error.Number()) + ": " + error.what() +
                                " (while building the chart)");
    } catch (const markup::MarkupError& error) {
        throw DocumentError(ErrorKind::Chart, state_->name, "", 0, 0, std::string(error.what()) + " (while building the chart)");
    }
}

std::string LoadedChart::Title() const { return state_->kind->title(*state_); }

std::string LoadedChart::Summary() const { return state_->kind->summary(*state_); }

const std::vector<Warning>& LoadedChart::Warnings() const noexcept { return state_->warnings; }

std::shared_ptr<CChartPie> LoadedChart::Pie() const noexcept {
    return state_->kind->bit == details::kPieChart ? std::static_pointer_cast<CChartPie>(state_->chart) : nullptr;
}

std::shared_ptr<CChartLine> LoadedChart::Line() const noexcept {
    return state_->kind->bit == details::kLineChart ? std::static_pointer_cast<CChartLine>(state_->chart) : nullptr;
}

std::shared_ptr<CChartSingleBar> LoadedChart::Bar() const noexcept {
    return state_->kind->bit == details::kBarChart ? std::static_pointer_cast<CChartSingleBar>(state_->chart) : nullptr;
}

}  // namespace plotwick::document
