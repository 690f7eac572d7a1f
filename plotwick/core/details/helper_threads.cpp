#include <plotwick/core/details/helper_threads.hpp>

extern "C" plotwick::details::ParkedWorkers* plotwick_parked_workers() noexcept {
    static plotwick::details::ParkedWorkers* const workers = plotwick::details::ParkedWorkers::Make();
    return workers;
}
