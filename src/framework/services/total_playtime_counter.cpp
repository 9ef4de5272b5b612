/*
 * Keeps a running total of play time in memory and writes it to the key-value store as whole
 * seconds. A coroutine started in the constructor adds each frame's time and saves at intervals.
 * Remove() and the destructor both stop it through StopCounting().
 */
#include "framework/services/total_playtime_counter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/key_value_store.h"

namespace kelvo {

TotalPlaytimeCounter::TotalPlaytimeCounter(ICoroutineRunner* coroutineRunner)
    : _coroutineRunner(RequireDependency(coroutineRunner, "TotalPlaytimeCounter", "ICoroutineRunner")) {
    const int saved = engine::KeyValueStore::Current().GetInt(TotalPlaytimeKey, 0);
    if (saved < 0) {
        engine::Log::Error("The saved \"{}\" is {}, below 0; play time counts from 0.",
                           TotalPlaytimeKey, saved);
    }
    _totalPlaytime = std::max(saved, 0);
    _updatePlaytimeRoutine = _coroutineRunner->StartCoroutine(UpdatePlaytime());
}

TotalPlaytimeCounter::~TotalPlaytimeCounter() {
    StopCounting();
}

engine::Routine TotalPlaytimeCounter::UpdatePlaytime() {
    double nextSave = _totalPlaytime + SaveIntervalSeconds;
    while (true) {
        _totalPlaytime += engine::Time::DeltaTime();
        if (_totalPlaytime >= nextSave) {
            Save();
            // Measured from the total just saved, so a long frame causes one save, not several:
            // with a save due at 130, a frame that brings the total to 165 saves once and sets the
            // next at 195.
            nextSave = _totalPlaytime + SaveIntervalSeconds;
        }
        co_await engine::NextFrame{};
    }
}

void TotalPlaytimeCounter::StopCounting() {
    // A routine still running means its runner is still there.
    if (_updatePlaytimeRoutine.IsRunning())
        _coroutineRunner->StopCoroutine(_updatePlaytimeRoutine);
    // The destructor calls this again after Remove() and then finds an empty handle.
    _updatePlaytimeRoutine = {};
}

void TotalPlaytimeCounter::Save() const {
    // Toward zero, and inside what the store's integer holds.
    const double whole = std::trunc(_totalPlaytime);
    const double limit = std::numeric_limits<int>::max();
    engine::KeyValueStore::Current().SetInt(TotalPlaytimeKey,
                                            static_cast<int>(std::clamp(whole, 0.0, limit)));
}

void TotalPlaytimeCounter::Remove() {
    StopCounting();
    Save();
}

}  // namespace kelvo
