#include "framework/services/total_playtime_counter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/prefs/key_value_store.h"

namespace kelvo {

TotalPlaytimeCounter::TotalPlaytimeCounter(ICoroutineRunner* coroutineRunner)
    : _coroutineRunner(RequireDependency(coroutineRunner, "TotalPlaytimeCounter", "ICoroutineRunner")) {
    _totalPlaytime = engine::KeyValueStore::Current().GetInt(TotalPlaytimeKey, 0);
    _updatePlaytimeRoutine = _coroutineRunner->StartCoroutine(UpdatePlaytime());
}

TotalPlaytimeCounter::~TotalPlaytimeCounter() {
    StopCounting();
}

engine::Routine TotalPlaytimeCounter::UpdatePlaytime() {
    while (true) {
        _totalPlaytime += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
}

void TotalPlaytimeCounter::StopCounting() {
    // A routine still running means its runner is still there.
    if (_updatePlaytimeRoutine.IsRunning())
        _coroutineRunner->StopCoroutine(_updatePlaytimeRoutine);
    _updatePlaytimeRoutine = {};
}

void TotalPlaytimeCounter::Remove() {
    StopCounting();
    // Toward zero, and inside what the store's integer holds.
    const double whole = std::trunc(_totalPlaytime);
    const double limit = std::numeric_limits<int>::max();
    engine::KeyValueStore::Current().SetInt(TotalPlaytimeKey,
                                            static_cast<int>(std::clamp(whole, -limit, limit)));
}

}  // namespace kelvo
