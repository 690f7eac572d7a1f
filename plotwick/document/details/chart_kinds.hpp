#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/fit/fit.hpp>
#include <plotwick/plotwick.hpp>

#include <plotwick/document/details/applier.hpp>
#include <plotwick/document/details/members.hpp>
#include <plotwick/document/warning.hpp>

// The chart kinds a document can name, one row each: a new chart kind is one more row.
namespace plotwick::document::details {

struct ChartKind;

// What a LoadedChart holds: the chart, whatever its kind, and what the document added.
struct LoadedState {
    const ChartKind* kind = nullptr;
    std::shared_ptr<void> chart;  // of the kind's class; only the kind's own functions cast it
    std::string name;             // how errors name the document
    Subscription step_captions;
    std::vector<Warning> warnings;
    Facts facts;
    std::vector<Applier::SetMember> set_members;
    std::vector<std::string> leaf_members;  // the pointers of set_members that are leaves
    std::vector<Suspect> suspects;
    std::optional<double> width, height;  // the picture asked for; unset: the chart's own size
};

// The member that a run-time error of the build comes from, and what it must be.
struct Culprit {
    std::string pointer;
    std::string_view why;
};

struct ChartKind {
    std::string_view name;  // the value of "Chart"
    uint8_t bit;            // among ChartKinds
    std::string_view noun;  // how messages name such a chart: "a pie chart"
    const ClassInfo* root;  // the members of the chart's class
    // A new chart with the document's members applied; the document has passed the check.
    std::shared_ptr<void> (*apply)(JsonValue document, Applier& applier);
    markup::ElementPtr (*markup)(const LoadedState& state);
    std::string (*title)(const LoadedState& state);
    std::string (*summary)(const LoadedState& state, const markup::Element* tree);
    // The member of the chart's state that explains a run-time error of its build, if any.
    std::optional<Culprit> (*culprit)(const LoadedState& state, const RuntimeError& error);
    // Puts the document's step captions in place through the chart's BeforeAxisStepCaption
    // (nullptr for a chart without step captions).
    Subscription (*step_captions)(const LoadedState& state,
                                  std::shared_ptr<const std::array<std::vector<std::string>, 2>> captions);
    // Fits the chart (plotwick::fit), and what its layout shows badly in a picture: of the tree
    // and layout given (the drawing's), else of a tree built and laid out for it.
    void (*fit)(const LoadedState& state, const fit::FitOptions& options);
    std::vector<fit::Finding> (*diagnose)(const LoadedState& state, const fit::Picture& picture,
                                          const markup::ElementPtr* tree, const std::vector<render::ElementBounds>* layout);
};

std::span<const ChartKind> ChartKinds() noexcept;

}  // namespace plotwick::document::details
