// The cairo module, loaded into a program, takes its threads from the program's parked workers,
// which the program hands it on loading: a process keeps one table of them. (Where the module's
// code is linked into the program itself, the plotwick library's table is used directly.)
#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/render/details/modules.hpp>

extern "C" plotwick::details::ParkedWorkers* plotwick_parked_workers() noexcept {
    if (plotwick::details::ParkedWorkers* const handed = plotwick::render::details::HandedWorkers()) return handed;
    // Not handed any (a module loaded by hand): a table of its own.
    static plotwick::details::ParkedWorkers* const own = plotwick::details::ParkedWorkers::Make();
    return own;
}
