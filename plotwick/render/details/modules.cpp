#include <plotwick/render/details/modules.hpp>

#include <dlfcn.h>   // dlopen, dlsym, dladdr
#include <stdlib.h>  // realpath
#include <unistd.h>  // access

#include <cstdlib>  // std::free

#include <mutex>
#include <string>
#include <string_view>

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/render/details/pango_text.hpp>
#include <plotwick/render/render.hpp>

// A program that links a module's code itself (the tests do) has these; others load the module.
extern "C" const plotwick::render::details::CairoModule* plotwick_cairo_module() __attribute__((weak));
extern "C" const plotwick::render::details::PangoModule* plotwick_pango_module() __attribute__((weak));

namespace plotwick::render::details {
namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The modules that belong to this copy of the renderer: the build's own for a program of the
// build tree; for an installed one, those installed beside it (wherever the installation was
// moved), else those of the configured prefix.
std::string ModulePath(const char* file) {
    Dl_info info{};
    std::string image;
    if (dladdr(reinterpret_cast<void*>(&Exists), &info) && info.dli_fname) {
        // A program started by a relative path is named so here: compare where it really is.
        char* resolved = ::realpath(info.dli_fname, nullptr);
        image = resolved ? resolved : info.dli_fname;
        std::free(resolved);
    }
    // One started through PATH is named without a folder: the kernel knows its real path.
    if (image.empty() || image.front() != '/') {
        if (char* real = ::realpath("/proc/self/exe", nullptr)) {
            image = real;
            std::free(real);
        }
    }
    const std::string build = PLOTWICK_BUILD_DIR "/";
    if (image.compare(0, build.size(), build) == 0) return PLOTWICK_BUILD_MODULE_DIR "/" + std::string(file);
    const std::size_t slash = image.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = image.substr(0, slash);
        // A program in <prefix>/bin, or a shared library in <prefix>/<libdir>.
        for (const std::string& candidate : {folder + "/../" PLOTWICK_LIBDIR "/plotwick/" + file,
                                             folder + "/plotwick/" + file})
            if (Exists(candidate)) return candidate;
    }
    return PLOTWICK_INSTALL_MODULE_DIR "/" + std::string(file);
}

template <typename Module>
const Module& Load(const char* file, const char* entry, const char* what) {
    const std::string path = ModulePath(file);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw RenderError(std::string(what) + " could not be loaded: " + dlerror());
    using Entry = const Module* (*)();
    const auto get = reinterpret_cast<Entry>(dlsym(handle, entry));
    const Module* module = get ? get() : nullptr;
    if (!module || module->interface != kModuleInterface)
        throw RenderError(std::string(what) + " at " + path + " belongs to another build of plotwick");
    return *module;  // never unloaded: texts and fonts it made live until the process ends
}

}  // namespace

const CairoModule& Cairo() {
    static const CairoModule* module = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        module = plotwick_cairo_module ? plotwick_cairo_module()
                                       : &Load<CairoModule>("plotwick-render-cairo.so", "plotwick_cairo_module",
                                                            "the cairo painter (PNG, PDF, text outlines)");
        module->share_workers(plotwick::details::ParkedWorkers::Instance());
    });
    return *module;
}

const PangoModule& Pango() {
    static const PangoModule* module = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        module = plotwick_pango_module ? plotwick_pango_module()
                                         : &Load<PangoModule>("plotwick-render-pango.so", "plotwick_pango_module",
                                                              "the pango text system");
    });
    return *module;
}

}  // namespace plotwick::render::details
