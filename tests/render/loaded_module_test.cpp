#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/render/details/modules.hpp>

namespace plotwick::render::details {
namespace {

std::size_t ThreadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The cairo module, loaded into a program, must take its helper threads from the program's parked
// workers, not start and park threads of its own beside them.
TEST(LoadedCairoModule, TakesItsThreadsFromTheProgramsParkedWorkers) {
    void* handle = dlopen(PLOTWICK_CAIRO_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Entry = const CairoModule* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "plotwick_cairo_module"));
    ASSERT_NE(entry, nullptr);
    const CairoModule& module = *entry();
    ASSERT_EQ(module.interface, kModuleInterface);
    module.share_workers(plotwick::details::ParkedWorkers::Instance());

    // Eight of the program's workers parked, and so for the next two seconds.
    {
        std::vector<std::function<void()>> tasks(8, [] {});
        plotwick::details::HelperThreads helpers;
        helpers.Reserve(tasks.size());
        for (std::function<void()>& task : tasks) ASSERT_TRUE(helpers.Start(task));
    }
    const std::size_t threads = ThreadsOfThisProcess();

    Scene scene;
    scene.width = 640, scene.height = 480;  // a picture whose rows are made by a helper
    const std::vector<std::uint8_t> png = module.png(scene, 640, 480);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(ThreadsOfThisProcess(), threads) << "the module started threads of its own";
    // The handle stays open: a module is never unloaded.
}

}  // namespace
}  // namespace plotwick::render::details
