/*
 * Collects work from any thread under a mutex and runs it in batches on whichever thread calls
 * RunPending.
 */
#include "engine/task/main_thread_queue.h"

#include "engine/core/guarded.h"

namespace engine {
namespace {
std::shared_ptr<MainThreadQueue> g_current;
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _work.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Swapping empties the shared list and frees the lock before any work runs, so work that
        // calls Post neither deadlocks nor joins this batch.
        batch.swap(_work);
    }
    // Whatever one throws, the others of the batch still run.
    for (auto& work : batch)
        GuardedCall("a continuation", work);
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _work.size();
}

std::shared_ptr<MainThreadQueue> MainThreadQueue::Current() {
    return g_current;
}

void MainThreadQueue::SetCurrent(std::shared_ptr<MainThreadQueue> queue) {
    g_current = std::move(queue);
}

}  // namespace engine
