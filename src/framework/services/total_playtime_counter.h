#pragma once

#include <string_view>

#include "engine/routine/routine.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/coroutine_runner.h"

namespace kelvo {

// Seconds of game time played over all sessions. Counts scaled frame time, so time spent at a
// time scale of 0 does not count. The saved total is whole seconds, written every 30 s of
// counted time and by Remove(): each save drops the fraction, and a process that ends without
// Remove() loses at most the time since the last save.
class TotalPlaytimeCounter : public IService {
public:
    static constexpr std::string_view TotalPlaytimeKey = "TotalPlaytime";
    // Counted seconds between saves while playing: what a crash may lose.
    static constexpr double SaveIntervalSeconds = 30;

    // Continues from the saved total (one below 0 is reported and read as 0) and counts from
    // this frame on, on the process-wide runner.
    explicit TotalPlaytimeCounter(ICoroutineRunner* coroutineRunner);
    using Constructors = kelvo::Constructors<Ctor<ICoroutineRunner>>;
    // Stops counting without saving.
    ~TotalPlaytimeCounter() override;
    TotalPlaytimeCounter(const TotalPlaytimeCounter&) = delete;
    TotalPlaytimeCounter& operator=(const TotalPlaytimeCounter&) = delete;

    // The seconds counted so far, with fractions.
    float TotalPlaytime() const { return static_cast<float>(_totalPlaytime); }

    // Stops counting and saves the total, truncated to whole seconds.
    void Remove() override;

private:
    engine::Routine UpdatePlaytime();
    void StopCounting();
    void Save() const;

    // Summed in double: a float total stops growing by a frame's time after some 70 hours.
    double _totalPlaytime = 0;
    ICoroutineRunner* _coroutineRunner;
    engine::RoutineHandle _updatePlaytimeRoutine;
};

}  // namespace kelvo
