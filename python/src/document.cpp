// plotwick.load: a chart document applied through the document library, as the command does.

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <plotwick/document/json_tree.hpp>

#include <documents.hpp>

namespace plotwick::python {
namespace {

// A loaded chart kept alive by the chart root that Python holds: the root's shared pointer shares
// ownership of the whole loaded chart, so that the document's caption handler lives as long as
// the chart does. The registry finds a loaded chart by its root, for the picture's text.
struct LoadedHolder {
    document::LoadedChart chart;
    const void* root = nullptr;
    ~LoadedHolder();
};

std::mutex registry_mutex;
std::unordered_map<const void*, const LoadedHolder*>& Registry() {
    static auto* registry = new std::unordered_map<const void*, const LoadedHolder*>;
    return *registry;
}

LoadedHolder::~LoadedHolder() {
    const std::lock_guard lock(registry_mutex);
    Registry().erase(root);
}

py::object Load(const std::string& text, const std::string& name, const std::string& base_dir) {
    auto holder = std::make_shared<LoadedHolder>();
    {
        py::gil_scoped_release unlocked;
        const document::Limits limits;
        if (text.size() > limits.document_bytes)
            throw document::DocumentError(name + ": the document is larger than " +
                                          std::to_string(limits.document_bytes >> 20) + " MiB");
        document::JsonNode parsed;
        try {
            parsed = document::ParseJson(text, document::JsonLimits{limits.nesting_depth});
        } catch (const document::JsonSyntaxError& error) {
            throw document::DocumentError(name + ": line " + std::to_string(error.line) + ", column " +
                                          std::to_string(error.column) + ": " + error.message);
        }
        document::Loader loader(name, base_dir, limits);
        holder->chart = loader.Load(parsed);
    }
    const document::LoadedChart& chart = holder->chart;
    const void* root = chart.pie ? static_cast<const void*>(chart.pie.get())
                       : chart.line ? static_cast<const void*>(chart.line.get())
                                    : static_cast<const void*>(chart.bar.get());
    holder->root = root;
    {
        const std::lock_guard lock(registry_mutex);
        Registry()[root] = holder.get();
    }
    if (chart.pie) return py::cast(std::shared_ptr<CChartPie>(holder, chart.pie.get()));
    if (chart.line) return py::cast(std::shared_ptr<CChartLine>(holder, chart.line.get()));
    return py::cast(std::shared_ptr<CChartSingleBar>(holder, chart.bar.get()));
}

}  // namespace

PictureText PictureTextOf(const void* chart_root, const std::string& title) {
    const std::lock_guard lock(registry_mutex);
    const auto found = Registry().find(chart_root);
    if (found == Registry().end()) return {title, ""};
    return {found->second->chart.Title(), found->second->chart.Summary()};
}

void BindDocument(py::module_& m) {
    m.def("_load", &Load, py::arg("text"), py::arg("name"), py::arg("base_dir"),
          "The chart of a document's JSON text; `name` names it in errors, CSV paths are relative to base_dir.");
}

}  // namespace plotwick::python
