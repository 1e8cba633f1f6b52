#pragma once
// Runs a few tasks at once, each on a thread of its own, for work split in parts ahead of time.
//
//   runOnThreads(parts, [&](std::size_t part) { results[part] = work(part); });
//
// Task 0 runs on the calling thread. A task for which no thread could be started runs on the
// calling thread too, after task 0, so every task runs exactly once whatever the machine allows.
// Returns when all have finished.
// Thread rule: the tasks must not share what they write.

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

template <typename Task> void runOnThreads(std::size_t count, const Task& task)
{
    std::vector<std::jthread> helpers;
    std::size_t started = 1;
    try {
        for (; started < count; ++started)
            helpers.emplace_back([&task, started] { task(started); });
    } catch (const std::system_error&) {
        // No more threads to be had: the rest run here.
    }
    if (count > 0)
        task(0);
    for (std::size_t i = started; i < count; ++i)
        task(i);
    helpers.clear();  // joined
}
