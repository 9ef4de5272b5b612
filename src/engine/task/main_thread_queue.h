#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from any thread; run at the start of the next frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before this call; what those post runs next frame.
    void RunPending();
    std::size_t PendingCount() const;

    // The running engine's queue. Shared, so a thread finishing after the engine is gone
    // posts into a queue nobody runs instead of into freed memory.
    static std::shared_ptr<MainThreadQueue> Current();
    static void SetCurrent(std::shared_ptr<MainThreadQueue> queue);

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _work;
};

}  // namespace engine
