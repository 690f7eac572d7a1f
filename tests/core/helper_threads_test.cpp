#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <sys/wait.h>  // waitpid
#include <unistd.h>  // fork, alarm, _exit

#include <plotwick/core/details/helper_threads.hpp>

namespace plotwick::details {
namespace {

// Runs `count` tasks on helpers, the first on this thread, as the long passes do; each marks its
// own slot. True when every task ran once.
bool RunTasks(std::size_t count) {
    std::vector<int> ran(count, 0);
    std::vector<std::function<void()>> tasks;
    for (std::size_t k = 0; k < count; ++k) tasks.emplace_back([&ran, k] { ++ran[k]; });
    {
        HelperThreads helpers;
        helpers.Reserve(count);
        for (std::size_t k = 1; k < count; ++k)
            if (!helpers.Start(tasks[k])) tasks[k]();
        tasks[0]();
    }
    return ran == std::vector<int>(count, 1);
}

std::size_t ThreadsOfThisProcess() {
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    return threads;
}

TEST(HelperThreads, ParkedWorkersEndWhenLongWithoutATaskAndNewOnesStartAfter) {
    ASSERT_TRUE(RunTasks(8));
    const std::size_t with_workers = ThreadsOfThisProcess();
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = ThreadsOfThisProcess() + 7 <= with_workers;
    }
    EXPECT_TRUE(ended) << with_workers << " threads with the workers, " << ThreadsOfThisProcess() << " now";
    EXPECT_TRUE(RunTasks(8));
}

#if !defined(__SANITIZE_THREAD__)  // the thread sanitizer does not follow threads started in a forked child
TEST(HelperThreads, AForkedChildStartsItsOwnWorkers) {
    ASSERT_TRUE(RunTasks(8));  // parked workers in the parent
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(30);  // a child waiting on its parent's workers would hang: it is ended instead
        _exit(RunTasks(8) && RunTasks(8) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(RunTasks(8));
}
#endif

}  // namespace
}  // namespace plotwick::details
