// plotwick.fit and plotwick.diagnose: the fit library for charts built in Python, leaving what the
// host set through Python (or a document set) as it is; and what a notebook shows of a chart.

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <plotwick/document/output.hpp>  // CheckSize
#include <plotwick/fit/fit.hpp>

#include <documents.hpp>

namespace plotwick::python {
namespace {

// What the module remembers of an object beyond the object model, by its address: the members the
// host set through Python, and for a chart the fit last asked for. The object itself is held
// weakly, so that an entry of an object that is gone is never taken for a new one at its address.
struct Notes {
    std::weak_ptr<const void> object;
    std::vector<std::string> set;
    std::optional<fit::FitOptions> fitted;  // the caller's options, without the members set
};

std::mutex notes_mutex;
std::unordered_map<const void*, Notes>& AllNotes() {
    static auto* notes = new std::unordered_map<const void*, Notes>;
    return *notes;
}

// The live object's notes, made when asked to; entries of objects gone are dropped as the map grows.
Notes* NotesOf(const std::shared_ptr<const void>& object, bool make) {
    auto& all = AllNotes();
    const auto found = all.find(object.get());
    if (found != all.end()) {
        if (found->second.object.lock() == object) return &found->second;
        all.erase(found);
    }
    if (!make) return nullptr;
    static std::size_t sweep_at = 1024;
    if (all.size() >= sweep_at) {
        std::erase_if(all, [](const auto& entry) { return entry.second.object.expired(); });
        sweep_at = std::max<std::size_t>(1024, 2 * all.size());
    }
    Notes& notes = all[object.get()];
    notes.object = object;
    return &notes;
}

// The paths of the members set on `object`, under `prefix` ("/Axes/axis_X").
void AppendSet(const std::shared_ptr<const void>& object, const std::string& prefix, std::vector<std::string>& out) {
    if (const Notes* notes = NotesOf(object, false))
        for (const std::string& member : notes->set) out.push_back(prefix + "/" + member);
}

// Every member of the chart that fit must leave: those set through Python, and a loaded chart's
// document's own.
std::vector<std::string> SetMembers(const std::shared_ptr<CChartLine>& chart) {
    std::vector<std::string> set;
    AppendSet(chart->Axes(axis_X), "/Axes/axis_X", set);
    AppendSet(chart->Axes(axis_Y), "/Axes/axis_Y", set);
    return set;
}
std::vector<std::string> SetMembers(const std::shared_ptr<CChartPie>& chart) {
    std::vector<std::string> set;
    AppendSet(chart, "", set);
    return set;
}
std::vector<std::string> SetMembers(const std::shared_ptr<CChartSingleBar>& chart) {
    std::vector<std::string> set;
    AppendSet(chart->ValueAxis(), "/ValueAxis", set);
    AppendSet(chart->BarAxis()->Bars(), "/BarAxis/Bars", set);
    return set;
}

template <class Chart>
std::vector<fit::Finding> FitChart(const std::shared_ptr<Chart>& chart, const fit::FitOptions& asked) {
    fit::FitOptions options = asked;
    const document::LoadedChart* loaded = LoadedChartOf(chart.get());
    {
        const std::lock_guard lock(notes_mutex);
        NotesOf(chart, true)->fitted = asked;
        const std::vector<std::string> set = SetMembers(chart);
        options.Fixed.insert(options.Fixed.end(), set.begin(), set.end());
    }
    if (loaded) {
        const std::vector<std::string>& set = loaded->SetMembers();
        options.Fixed.insert(options.Fixed.end(), set.begin(), set.end());
        for (const me_Axis axis : {axis_X, axis_Y}) options.Dates[axis] = options.Dates[axis] || loaded->DateAxes()[axis];
    }
    // Caption handlers that fit's trial layouts call take the interpreter lock themselves.
    py::gil_scoped_release unlocked;
    return fit::Fit(*chart, options);
}

// A chart shown in a notebook: fitted again as it last was (its data may have changed since), or,
// if it never was and no document made it, to fit's default picture, which fits a notebook cell.
template <class Chart>
void FitToShow(const std::shared_ptr<Chart>& chart) {
    std::optional<fit::FitOptions> options;
    {
        const std::lock_guard lock(notes_mutex);
        if (const Notes* notes = NotesOf(chart, false)) options = notes->fitted;
    }
    if (!options) {
        if (LoadedChartOf(chart.get())) return;  // as its document says ("Fit" or not), as the command draws it
        options.emplace();
    }
    FitChart(chart, *options);
}

template <class Chart>
std::vector<fit::Finding> DiagnoseChart(const std::shared_ptr<Chart>& chart, std::optional<double> width,
                                        std::optional<double> height) {
    py::gil_scoped_release unlocked;
    return fit::Diagnose(*chart, fit::Picture{width, height});
}

// Calls `function` with the chart that `source` is, as its own type.
template <class Function>
auto WithChart(py::handle source, Function function) {
    if (py::isinstance<CChartLine>(source)) return function(source.cast<std::shared_ptr<CChartLine>>());
    if (py::isinstance<CChartPie>(source)) return function(source.cast<std::shared_ptr<CChartPie>>());
    if (py::isinstance<CChartSingleBar>(source)) return function(source.cast<std::shared_ptr<CChartSingleBar>>());
    throw py::type_error("expected a chart (CChartPie, CChartLine, CChartSingleBar), found " +
                         py::str(py::type::of(source)).cast<std::string>());
}

fit::FitOptions OptionsOf(double width, double height, bool axes, bool size, const std::vector<std::string>& fixed,
                          const std::vector<Int32>& dates) {
    fit::FitOptions options;
    options.Width = document::CheckSize(width, "width");
    options.Height = document::CheckSize(height, "height");
    options.Axes = axes;
    options.Size = size;
    options.Fixed = fixed;
    for (const Int32 axis : dates) {
        if (axis.value != axis_X && axis.value != axis_Y) Raise(RuntimeError::SubscriptOutOfRange);
        options.Dates[axis.value] = true;
    }
    return options;
}

const char* KindName(fit::FindingKind kind) {
    switch (kind) {
        case fit::FindingKind::PointsOutside: return "PointsOutside";
        case fit::FindingKind::CaptionsOverlap: return "CaptionsOverlap";
        case fit::FindingKind::CaptionsCut: return "CaptionsCut";
        case fit::FindingKind::LegendCut: return "LegendCut";
        case fit::FindingKind::ChartCut: return "ChartCut";
    }
    return "";
}

}  // namespace

void NoteSet(const std::shared_ptr<const void>& object, const char* member) {
    const std::lock_guard lock(notes_mutex);
    std::vector<std::string>& set = NotesOf(object, true)->set;
    if (std::find(set.begin(), set.end(), member) == set.end()) set.emplace_back(member);
}

void ForgetSet(const std::shared_ptr<const void>& object) {
    const std::lock_guard lock(notes_mutex);
    if (Notes* notes = NotesOf(object, false)) notes->set.clear();
}

std::optional<std::pair<double, double>> FittedPicture(const std::shared_ptr<const void>& chart) {
    const std::lock_guard lock(notes_mutex);
    const Notes* notes = NotesOf(chart, false);
    if (!notes || !notes->fitted) return std::nullopt;
    return std::pair{notes->fitted->Width, notes->fitted->Height};
}

void BindFit(py::module_& m) {
    py::class_<fit::Finding>(m, "Finding", "Something a laid-out chart shows badly, with the member to change.")
        .def_property_readonly("kind", [](const fit::Finding& f) { return EnumValue("FindingKind", static_cast<int32_t>(f.Kind)); })
        .def_readonly("member", &fit::Finding::Member, "The member to change, as a path from the chart; empty when none is to blame.")
        .def_readonly("message", &fit::Finding::Message, "What is wrong and what to do about it.")
        .def_readonly("count", &fit::Finding::Count, "The points, bars or captions concerned.")
        .def("__repr__", [](const fit::Finding& f) {
            return std::string("Finding(") + KindName(f.Kind) + ", " + py::repr(py::str(f.Member)).cast<std::string>() +
                   ", " + py::repr(py::str(f.Message)).cast<std::string>() + ")";
        });

    m.def(
        "fit",
        [](py::handle chart, double width, double height, bool axes, bool size, const std::vector<std::string>& fixed,
           const std::vector<Int32>& dates) {
            const fit::FitOptions options = OptionsOf(width, height, axes, size, fixed, dates);
            return WithChart(chart, [&](const auto& c) { return FitChart(c, options); });
        },
        py::arg("chart"), py::kw_only(), py::arg("width") = 640.0, py::arg("height") = 400.0, py::arg("axes") = true,
        py::arg("size") = true, py::arg("fixed") = std::vector<std::string>{}, py::arg("dates") = std::vector<Int32>{},
        "Chooses the axes and pixel sizes the chart leaves open so that it reads well in a width x height picture, "
        "and returns what it still shows badly. Members set through Python, those a document set, and the paths in "
        "`fixed` stand; `dates` names the axes whose values are dates.");
    m.def(
        "diagnose",
        [](py::handle chart, std::optional<double> width, std::optional<double> height) {
            if (width) width = document::CheckSize(*width, "width");
            if (height) height = document::CheckSize(*height, "height");
            return WithChart(chart, [&](const auto& c) { return DiagnoseChart(c, width, height); });
        },
        py::arg("chart"), py::kw_only(), py::arg("width") = py::none(), py::arg("height") = py::none(),
        "What the chart, laid out in a width x height picture (unset: its own size), shows badly; changes nothing.");
    m.def(
        "_fit_to_show", [](py::handle chart) { WithChart(chart, [](const auto& c) { FitToShow(c); }); },
        py::arg("chart"), "Fits a chart for a notebook: again as it last was fitted, or to 640 x 400.");
}

}  // namespace plotwick::python
