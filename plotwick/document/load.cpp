// Load: a document's text to a chart, and what the loaded chart answers.

#include <plotwick/document/load.hpp>

#include <plotwick/document/details/applier.hpp>
#include <plotwick/document/details/chart_kinds.hpp>
#include <plotwick/document/details/json_tree.hpp>
#include <plotwick/document/details/quote.hpp>
#include <plotwick/document/details/suggest.hpp>
#include <plotwick/fit/fit.hpp>

#include <tuple>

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
    // The names are collected first because both the missing "Chart" message and the unknown kind
    // message list them.
    std::vector<std::string_view> names;
    for (const ChartKind& kind : details::ChartKinds()) names.push_back(kind.name);
    if (!document.IsObject()) applier.Fail("expected a chart document: an object whose first member is \"Chart\"");
    const auto members = document.Members();
    // Emptiness is tested before the first member is read, so "{}" goes to the missing "Chart"
    // message and never dereferences begin().
    if (members.begin() == members.end() || (*members.begin()).Name() != details::kChartMember) {
        // A "Chart" that is present but written later gets its own message, since telling the
        // reader it is missing would mislead.
        if (document.Find(details::kChartMember)) applier.FailAt(details::kChartMember, "\"Chart\" must be the first member");
        applier.Fail("missing \"Chart\": the first member names the chart, " + KindNames(names));
    }
    const JsonValue chart = (*members.begin()).value;
    for (const ChartKind& kind : details::ChartKinds())
        if (chart.IsString() && chart.Text() == kind.name) return kind;
    // No kind matched. The suggestion is added only for a string, as Text() is read only once
    // IsString() holds.
    Applier::Step step(applier, details::kChartMember, chart);
    applier.Fail("expected " + KindNames(names) + (chart.IsString() ? details::DidYouMean(chart.Text(), names) : ""));
}

// Fits the loaded chart, once the whole document is applied, leaving what the document set.
void Fit(details::LoadedState& state, const details::FitRequest& request) {
    fit::FitOptions options;
    // The caller's size wins over the document's "Fit" size, which wins over the FitOptions
    // default. Width and height are settled separately: with a caller width of 800 and a "Fit" of
    // 600 by 300, the chart is fitted to 800 by 300.
    options.Width = state.width ? *state.width : request.width ? *request.width : options.Width;
    options.Height = state.height ? *state.height : request.height ? *request.height : options.Height;
    // These are the pointers of the values the document sets itself; they are handed over as
    // fixed, so leaf_members must be filled before this runs.
    options.Fixed = state.leaf_members;
    options.Dates = state.facts.dates;
    // The chosen size is stored back, so that PictureWidth, PictureHeight and the picture given to
    // diagnose all agree with the size the chart was fitted to.
    state.width = options.Width;
    state.height = options.Height;
    try {
        state.kind->fit(state, options);
    } catch (const RuntimeError& error) {
        // The run-time error is caught before the general handler because it carries a number that
        // belongs in the message.
        throw DocumentError(ErrorKind::Chart, state.name, "/Fit", 0, 0,
                            "run-time error " + std::to_string(error.Number()) + ": " + error.what() + " (while fitting the chart)");
    } catch (const std::runtime_error& error) {  // the kit's or the renderer's
        throw DocumentError(ErrorKind::Chart, state.name, "/Fit", 0, 0, std::string(error.what()) + " (while fitting the chart)");
    }
}

}  // namespace

LoadedChart Load(std::string_view json, const LoadOptions& options) {
    // The size is tested before parsing, so no tree is built for a text over the limit. Shifting
    // by 20 turns bytes into whole MiB for the message: a limit of 67108864 bytes reads as 64 MiB.
    if (json.size() > options.limits.document_bytes)
        throw DocumentError(ErrorKind::Value, options.name, "", 0, 0,
                            "the document is larger than " + std::to_string(options.limits.document_bytes >> 20) + " MiB");
    JsonTree tree;
    try {
        tree = JsonTree::Parse(json, options.limits.nesting_depth);
    } catch (const details::JsonSyntaxError& error) {
        // The parser reports only an offset into the text; it is turned into a line and column
        // here, once, when a message needs them.
        const auto [line, column] = details::LineAndColumn(json, error.offset);
        throw DocumentError(ErrorKind::Syntax, options.name, "", line, column, error.message);
    }

    // KindOf already needs an applier to report its errors, so it starts out with no chart;
    // ForChart then tells it the kind before anything is checked.
    Applier applier(tree, options, details::kNoChart);
    const JsonValue document = tree.Root();
    const ChartKind& kind = KindOf(document, applier);
    applier.ForChart(kind.bit, kind.noun);
    // The whole document first: no file is opened for a document that then fails.
    applier.Check(*kind.root, document);
    // Files are opened between the check and the apply step, so kind.apply runs on a document that
    // has passed the check and whose files are open.
    applier.OpenFiles();

    auto state = std::make_unique<details::LoadedState>();
    state->kind = &kind;
    state->name = options.name;
    state->chart = kind.apply(document, applier);
    state->facts = applier.AddedFacts();
    // The chart and the facts are stored before this call because the function receives the state.
    // A kind that has no step_captions function skips it.
    if (const auto captions = applier.StepCaptionLists(); captions && kind.step_captions)
        state->step_captions = kind.step_captions(*state, captions);
    state->warnings = applier.TakeWarnings();
    state->set_members = applier.TakeSetMembers();
    // set_members keeps every place the applier recorded, for finding lines and columns later.
    // Only the leaves go into leaf_members, which SetMembers returns and which Fit leaves as they
    // are.
    for (const Applier::SetMember& member : state->set_members)
        if (member.leaf) state->leaf_members.push_back(member.place.pointer);
    state->suspects = applier.TakeSuspects();
    // Fitted last, with the step captions in place: they are what it measures.
    state->width = options.width;
    state->height = options.height;
    const details::FitRequest& request = applier.FitRequested();
    // Either the document or the caller can ask for a fit. Without one, width and height stay just
    // what the caller gave, possibly unset.
    if (request.fit || options.fit) Fit(*state, request);
    return LoadedChart(std::move(state));
}

// The loaded chart.

LoadedChart::LoadedChart(std::unique_ptr<details::LoadedState> state) noexcept : state_(std::move(state)) {}
// The moves and the destructor are defined here because the header only declares LoadedState, and
// unique_ptr needs the complete type to delete it. A moved-from chart holds no state, so it may
// only be assigned to or destroyed: the other methods dereference state_.
LoadedChart::LoadedChart(LoadedChart&&) noexcept = default;
LoadedChart& LoadedChart::operator=(LoadedChart&&) noexcept = default;
LoadedChart::~LoadedChart() = default;

std::string_view LoadedChart::Kind() const noexcept { return state_->kind->name; }

namespace {

// The place of the member a build error comes from: the member itself when the document sets it,
// else the nearest object around it that the document sets, else the document.
details::Place PlaceOf(const details::LoadedState& state, const std::string& pointer) {
    const details::Place* best = nullptr;
    for (const Applier::SetMember& member : state.set_members) {
        const std::string& at = member.place.pointer;
        // The prefix must end at a segment border: "/Axes/axis_X" is around
        // "/Axes/axis_X/MinValue" but not around "/Axes/axis_X2". The sizes are compared first, so
        // the index into pointer is in range.
        const bool around = pointer.compare(0, at.size(), at) == 0 && (pointer.size() == at.size() || pointer[at.size()] == '/');
        // The longest match is the nearest enclosing object.
        if (around && (!best || at.size() > best->pointer.size())) best = &member.place;
    }
    // The result keeps the pointer that was asked for, even when its line and column come from an
    // object further out.
    details::Place place{pointer};
    if (best) {
        place.line = best->line;
        place.column = best->column;
    }
    return place;
}

}  // namespace

markup::ElementPtr LoadedChart::Markup() const {
    try {
        return state_->kind->markup(*state_);
    } catch (const RuntimeError& error) {
        // The parenthesis opened here is closed where the error is thrown, after the explanation,
        // if there is one, has been added.
        std::string reason = "run-time error " + std::to_string(error.Number()) + ": " + error.what() + " (while building the chart";
        // The member that explains it: from the chart's state, or a value the check noted.
        details::Place place;
        std::string_view why;
        // The chart's own state is asked first. Only when it names no culprit are the suspects
        // searched, and the first one with the same error number is taken.
        if (const auto culprit = state_->kind->culprit(*state_, error)) {
            place = PlaceOf(*state_, culprit->pointer);
            why = culprit->why;
        } else {
            for (const details::Suspect& suspect : state_->suspects) {
                if (suspect.number == error.Number()) {
                    place = suspect.place;
                    why = suspect.why;
                    break;
                }
            }
        }
        if (!why.empty()) reason += ": " + std::string(why);
        throw DocumentError(ErrorKind::Chart, state_->name, place.pointer, place.line, place.column, reason + ")");
    } catch (const markup::MarkupError& error) {
        // A markup error is reported for the document as a whole, with an empty pointer and no
        // line.
        throw DocumentError(ErrorKind::Chart, state_->name, "", 0, 0, std::string(error.what()) + " (while building the chart)");
    }
}

std::string LoadedChart::Title() const { return state_->kind->title(*state_); }

std::string LoadedChart::Summary(const markup::Element* tree) const { return state_->kind->summary(*state_, tree); }

const std::vector<std::string>& LoadedChart::SetMembers() const noexcept { return state_->leaf_members; }

std::array<bool, 2> LoadedChart::DateAxes() const noexcept { return state_->facts.dates; }

const std::vector<Warning>& LoadedChart::Warnings() const noexcept { return state_->warnings; }

std::vector<Warning> LoadedChart::LayoutWarnings() const { return WarningsOf(nullptr, nullptr); }

std::vector<Warning> LoadedChart::LayoutWarnings(const markup::ElementPtr& tree,
                                                 const std::vector<render::ElementBounds>& layout) const {
    return WarningsOf(&tree, &layout);
}

// The tree and the layout are either both null or both given; the two LayoutWarnings overloads are
// the callers.
std::vector<Warning> LoadedChart::WarningsOf(const markup::ElementPtr* tree, const std::vector<render::ElementBounds>* layout) const {
    std::vector<fit::Finding> findings;
    try {
        findings = state_->kind->diagnose(*state_, fit::Picture{state_->width, state_->height}, tree, layout);
    } catch (const RuntimeError& error) {
        throw DocumentError(ErrorKind::Chart, state_->name, "", 0, 0,
                            "run-time error " + std::to_string(error.Number()) + ": " + error.what() +
                                " (while building the chart)");
    } catch (const std::runtime_error& error) {  // the kit's or the renderer's
        throw DocumentError(ErrorKind::Chart, state_->name, "", 0, 0, std::string(error.what()) + " (while laying out the chart)");
    }
    std::vector<Warning> warnings;
    for (fit::Finding& finding : findings) {
        Warning warning;
        warning.pointer = std::move(finding.Member);
        // Only an exact match supplies a line and column. Unlike PlaceOf, this does not fall back
        // to an enclosing object, so a member the document leaves out keeps the warning's default
        // position.
        for (const details::Applier::SetMember& member : state_->set_members)
            if (member.place.pointer == warning.pointer) std::tie(warning.line, warning.column) = std::tie(member.place.line, member.place.column);
        warning.message = std::move(finding.Message);
        // With a pointer the text reads "name: /Legend: warning: message"; without one the pointer
        // and its colon are left out.
        warning.text = state_->name + ": " + (warning.pointer.empty() ? "" : warning.pointer + ": ") + "warning: " + warning.message;
        warnings.push_back(std::move(warning));
    }
    return warnings;
}

std::optional<double> LoadedChart::PictureWidth() const noexcept { return state_->width; }
std::optional<double> LoadedChart::PictureHeight() const noexcept { return state_->height; }

std::shared_ptr<CChartPie> LoadedChart::Pie() const noexcept {
    // The kind's bit records which class the chart was created as, so it must be tested before the
    // static cast, which checks nothing itself. The returned pointer shares ownership and can
    // outlive the LoadedChart.
    return state_->kind->bit == details::kPieChart ? std::static_pointer_cast<CChartPie>(state_->chart) : nullptr;
}

std::shared_ptr<CChartLine> LoadedChart::Line() const noexcept {
    return state_->kind->bit == details::kLineChart ? std::static_pointer_cast<CChartLine>(state_->chart) : nullptr;
}

std::shared_ptr<CChartSingleBar> LoadedChart::Bar() const noexcept {
    return state_->kind->bit == details::kBarChart ? std::static_pointer_cast<CChartSingleBar>(state_->chart) : nullptr;
}

}  // namespace plotwick::document
