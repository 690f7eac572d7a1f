// plotwick.load: a chart document applied through the document library, as the command does.

#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>


#include <documents.hpp>

namespace plotwick::python {
namespace {

// A loaded chart kept alive by the chart root that Python holds: the root's shared pointer shares
// ownership of the whole loaded chart, so that the document's caption handler lives as long as
// the chart does. The registry finds a loaded chart by its root, for the picture's text.
struct LoadedHolder {
    std::optional<document::LoadedChart> chart;  // set once loaded
    // Stays null until the chart is loaded. If loading throws, the destructor erases a null key,
    // which matches no entry.
    const void* root = nullptr;
    ~LoadedHolder();
};

std::mutex registry_mutex;
std::unordered_map<const void*, const LoadedHolder*>& Registry() {
    // Allocated once and never deleted, so that a chart which Python releases late, during process
    // exit, still finds a live map in its holder's destructor.
    static auto* registry = new std::unordered_map<const void*, const LoadedHolder*>;
    return *registry;
}

LoadedHolder::~LoadedHolder() {
    // The body runs before the members are destroyed, so the entry goes while the chart still
    // occupies its address. A later chart at the same address cannot lose its entry to this erase.
    const std::lock_guard lock(registry_mutex);
    Registry().erase(root);
}

py::object Load(const std::string& text, const std::string& name, const std::string& base_dir,
               std::optional<double> width, std::optional<double> height) {
    auto holder = std::make_shared<LoadedHolder>();
    {
        // Other Python threads can run while the document loads, so nothing in this block may
        // touch a Python object. The lock is taken back at the end of the block, also when Load
        // throws, before py::cast needs it.
        py::gil_scoped_release unlocked;
        document::LoadOptions options;
        options.name = name;
        options.data = document::DataSource::UserFiles(base_dir);
        options.width = width;
        options.height = height;
        holder->chart.emplace(document::Load(text, options));
    }
    const document::LoadedChart& chart = *holder->chart;
    const auto pie = chart.Pie();
    const auto line = chart.Line();
    const auto bar = chart.Bar();
    const void* root = pie ? static_cast<const void*>(pie.get())
                       : line ? static_cast<const void*>(line.get())
                              : static_cast<const void*>(bar.get());
    // Set before the entry is made, so that the destructor knows which key to remove.
    holder->root = root;
    {
        const std::lock_guard lock(registry_mutex);
        Registry()[root] = holder.get();
    }
    if (pie) return py::cast(std::shared_ptr<CChartPie>(holder, pie.get()));
    if (line) return py::cast(std::shared_ptr<CChartLine>(holder, line.get()));
    return py::cast(std::shared_ptr<CChartSingleBar>(holder, bar.get()));
}

}  // namespace

const document::LoadedChart* LoadedChartOf(const void* chart_root) {
    // The lock covers just the lookup. The returned pointer outlives it, so the caller must keep
    // the chart alive while using it.
    const std::lock_guard lock(registry_mutex);
    const auto found = Registry().find(chart_root);
    return found == Registry().end() ? nullptr : &*found->second->chart;
}

PictureText PictureTextOf(const void* chart_root, const std::string& title, const markup::Element* tree) {
    // Held while the chart's title and summary are made, which keeps the holder from being
    // destroyed meanwhile. The mutex is not recursive, so nothing called below may use the
    // registry. A chart without an entry gets the caller's title, an empty description and no
    // size.
    const std::lock_guard lock(registry_mutex);
    const auto found = Registry().find(chart_root);
    if (found == Registry().end()) return {title, "", {}, {}};
    const document::LoadedChart& chart = *found->second->chart;
    return {chart.Title(), chart.Summary(tree), chart.PictureWidth(), chart.PictureHeight()};
}

void BindDocument(py::module_& m) {
    m.def(
        "_document_warnings",
        [](py::handle chart) {
            py::list out;
            // The key must be the same typed root address that Load registered. A chart built in
            // Python has no entry and gives an empty list; an object that is no chart fails in the
            // last cast.
            const void* root = py::isinstance<CChartPie>(chart)    ? static_cast<const void*>(chart.cast<CChartPie*>())
                               : py::isinstance<CChartLine>(chart) ? static_cast<const void*>(chart.cast<CChartLine*>())
                                                                   : static_cast<const void*>(chart.cast<CChartSingleBar*>());
            if (const document::LoadedChart* loaded = LoadedChartOf(root))
                for (const document::Warning& w : loaded->Warnings())
                    out.append(py::make_tuple(w.text, w.pointer, w.line, w.column, w.message));
            return out;
        },
        py::arg("chart"), "The warnings of a loaded chart's document: (text, pointer, line, column, message) each.");
    m.def("_load", &Load, py::arg("text"), py::arg("name"), py::arg("base_dir"), py::arg("width") = py::none(),
          py::arg("height") = py::none(),
          "The chart of a document's JSON text; `name` names it in errors, CSV paths are relative to base_dir; "
          "width and height: the picture its \"Fit\" fits to.");
}

}  // namespace plotwick::python
