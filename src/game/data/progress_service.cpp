/*
 * Holds the player's counters in memory and mirrors them to a key-value store. Construction reads
 * them all through InitializeData; after that a counter's setter changes the member, writes the
 * key and then raises its event, if it has one, so a listener reads the new value from either
 * place. City values have no member: they go to the store on each call, under a key that LevelKey
 * builds from _levelCount. Prizes wait under their own pending keys until the Receive methods move
 * them to the counters. Experience feeds UpdatePlayerLevel, which compares it with the table from
 * the static data provider.
 */
#include "game/data/progress_service.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/content/asset.h"
#include "engine/core/log.h"

namespace game {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

const std::string& NameOf(const engine::Asset* asset, const char* what) {
    // Callers build the key before they touch the store, so a null asset throws with nothing
    // written or announced.
    if (!asset)
        throw std::invalid_argument(std::string("no ") + what + " given to name a saved flag");
    return asset->Name();
}

// a + b, held at the ends of the int range instead of overflowing.
int SaturatingSum(int a, int b) {
    int sum;
    // Two ints can only overflow when both have the same sign, so the sign of b alone tells which
    // end was passed: 2147483647 + 1 gives the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kIntMax : std::numeric_limits<int>::min();
    return sum;
}

// The count under `key` (or `fallback`), read into min..max. No play stores a value outside,
// so one is damage: it is reported and read as the nearest end, and stays in the store until
// the game next writes that key.
int ReadCount(engine::KeyValueStore& store, std::string_view key, int fallback, int min, int max) {
    // A missing key takes the fallback through the same range check. With min 1, a stored 0 is
    // logged and read as 1.
    const int stored = store.GetInt(key, fallback);
    if (stored < min) {
        engine::Log::Error("The saved \"{}\" is {}, below {}; it is read as {}.", key, stored, min,
                           min);
        return min;
    }
    if (stored > max) {
        engine::Log::Error("The saved \"{}\" is {}, above {}; it is read as {}.", key, stored, max,
                           max);
        return max;
    }
    return stored;
}

// What the save can hold as money: an amount the HUD can show and a price can be held against.
bool IsMoney(BigAmount amount) {
    return amount.IsFinite() && !amount.IsNegative();
}

std::string AmountText(BigAmount amount) {
    // The string is built from the returned length, so the buffer needs no terminator.
    std::array<char, BigAmount::kMaxTextLength> text;
    const std::size_t length = amount.WriteText(text);
    return std::string(text.data(), length);
}

}  // namespace

ProgressService::ProgressService(StaticDataProvider* staticDataProvider,
                                 engine::KeyValueStore& store)
    : _store(store), _staticDataProvider(staticDataProvider) {
    // Loading uses only the store, not the provider, so a null provider does no harm here. A saved
    // player level beyond the table is accepted and later counts as the maximum level.
    InitializeData();
}

std::string ProgressService::LevelKey(std::string_view key, std::string_view name) const {
    // City 2 with "DistrictUnlocked_" and "3" gives "2DistrictUnlocked_3". The key constants start
    // with a letter, so the keys of city 1 and city 12 cannot collide.
    std::string result = std::to_string(_levelCount);
    result += key;
    result += name;
    return result;
}

// ---- loading -------------------------------------------------------------------------------

void ProgressService::InitializeData() {
    // Levels and cities count from 1: anything less would index before the level table or
    // give keys a signed prefix.
    _levelCount = ReadCount(_store, LevelCountKey, 1, 1, kIntMax);
    _money = ReadMoney();
    _evidence = ReadCount(_store, EvidenceKey, 0, 0, kIntMax);
    _gems = ReadCount(_store, GemsKey, 0, 0, kIntMax);
    _playerExp = ReadCount(_store, PlayerExpKey, 0, 0, kIntMax);
    _playerLevel = ReadCount(_store, PlayerLevelKey, 1, 1, kIntMax);
    _playerLevelUpReward = ReadCount(_store, PlayerLevelUpRewardKey, 0, 0, kIntMax);
}

BigAmount ProgressService::ReadMoney() {
    // ReadAmount takes views, so the sentence is kept in a local that outlives the call.
    const std::string consequence = "money starts at " + std::string(DefaultMoneyText);
    if (auto money = ReadAmount(MoneyKey, DefaultMoneyText, "money", consequence))
        return *money;
    // Reached once the bad text has been moved aside. The default is held in memory only; the
    // money key stays missing until the next money change writes it.
    return BigAmount::FromText(DefaultMoneyText);
}

std::optional<BigAmount> ProgressService::ReadAmount(std::string_view key,
                                                     std::string_view fallback,
                                                     std::string_view what,
                                                     std::string_view consequence) {
    // A missing key yields the fallback text, which passes the checks below like any saved amount
    // and so is not reported.
    const std::string text = _store.GetString(key, fallback);
    std::string fault;
    try {
        const BigAmount amount = BigAmount::FromText(text);
        if (IsMoney(amount))
            return amount;
        // "NaN" would show as such and block every purchase; "Infinity" is no progress either.
        fault = "money is a finite amount of at least 0";
    } catch (const std::exception& e) {
        fault = e.what();
    }
    // Not a text this game writes. Keep it where nothing overwrites it; the caller starts afresh.
    const std::string aside = _store.UnreadableKeyFor(key);
    // Copy and deletion go into one commit, so a stop between them cannot lose the text or leave
    // it under both keys.
    engine::KeyValueStore::Transaction moveAside(_store);
    _store.SetString(aside, text);
    _store.DeleteKey(key);
    engine::Log::Error(
        "The saved {} \"{}\" cannot be read ({}). It is kept under the key \"{}\", and {}.", what,
        text, fault, aside, consequence);
    return std::nullopt;
}

void ProgressService::ResetLevelProgress() {
    // With the keys gone, InitializeData falls back to the defaults: 30 money and 0 evidence. It
    // also rereads the city number, so an increase must already be in the store. Pending gems are
    // left alone, and no event tells listeners that the counters changed.
    _store.DeleteKey(MoneyKey);
    _store.DeleteKey(EvidenceKey);
    _store.DeleteKey(PendingMoneyKey);
    _store.DeleteKey(PendingEvidenceKey);
    InitializeData();
}

// ---- writers -------------------------------------------------------------------------------

void ProgressService::SetMoney(BigAmount count) {
    if (!ChangeMoneyAllowed)
        return;
    WriteMoney(count);
}

void ProgressService::WriteMoney(BigAmount count) {
    if (!IsMoney(count)) {
        // An infinite income or a payment past the money: a fault upstream, which must not
        // reach the save, where the amount would stay for good.
        engine::Log::Error(
            "The money cannot become \"{}\": money is a finite amount of at least 0. It stays "
            "at \"{}\".",
            AmountText(count), _money.ToString());
        return;
    }
    _money = count;
    _store.SetString(MoneyKey, AmountText(count));
    OnMoneyChanged.Raise();
}

bool ProgressService::CanSpendMoney(BigAmount cost) const {
    // A cost equal to the money is allowed: 30 out of 30 leaves 0.
    return ChangeMoneyAllowed && cost <= _money;
}

bool ProgressService::TrySpendMoney(BigAmount cost) {
    if (!CanSpendMoney(cost))
        return false;
    // The money event is raised while this is still open, so what its listeners write to the store
    // joins the same commit.
    auto transaction = BeginTransaction();
    // Counted before the money's listeners run, so they see the purchase counted.
    _store.SetInt(LevelKey(PurchaseCountKey), SaturatingSum(PurchaseCount(), 1));
    SetMoney(_money - cost);
    return true;
}

int ProgressService::PurchaseCount() const {
    return _store.GetInt(LevelKey(PurchaseCountKey), 0);
}

bool ProgressService::TrySpendGems(int cost) {
    // A negative cost is refused because subtracting it would add gems. Past this check the
    // difference lies between 0 and _gems, so it cannot overflow.
    if (cost < 0 || _gems < cost)
        return false;
    SetGems(_gems - cost);
    return true;
}

void ProgressService::SetEvidence(int count) {
    // The count must be at least 0: it is stored as given, and a negative one would be reported
    // and read as 0 at the next load.
    _evidence = count;
    _store.SetInt(EvidenceKey, count);
    OnEvidenceChanged.Raise();
}

void ProgressService::SetGems(int count) {
    _gems = count;
    _store.SetInt(GemsKey, count);
    OnGemsChanged.Raise();
}

void ProgressService::AddGems(int count) {
    // At 2147483640 gems, adding 10 gives 2147483647.
    SetGems(SaturatingSum(_gems, count));
}

void ProgressService::IncreasePlayerExp(int count) {
    // The experience, a level gained and its reward reach the save together.
    auto transaction = BeginTransaction();
    // Experience only grows; past the int range it stays at the top instead of wrapping.
    _playerExp = SaturatingSum(_playerExp, count);
    _store.SetInt(PlayerExpKey, _playerExp);
    // Must follow the sum, since it compares the new total with the threshold. Any reward and
    // level events therefore go out before the experience event, whose listeners already see the
    // new level.
    UpdatePlayerLevel();
    OnPlayerExpChanged.Raise();
}

void ProgressService::SetPlayerLevel(int level) {
    // Raises no event itself; UpdatePlayerLevel announces the level after calling this.
    _playerLevel = level;
    _store.SetInt(PlayerLevelKey, level);
}

void ProgressService::SetPlayerLevelUpReward(int value) {
    // The value replaces the unclaimed total; UpdatePlayerLevel does the adding before it calls
    // this.
    _playerLevelUpReward = value;
    _store.SetInt(PlayerLevelUpRewardKey, value);
    OnPlayerLevelUpRewardChanged.Raise();
}

void ProgressService::IncreaseLevelCount() {
    if (_levelCount == kIntMax) {
        engine::Log::Error("\"{}\" is at the top of its range ({}); travel stays in this city.",
                           LevelCountKey, _levelCount);
    } else {
        ++_levelCount;
    }
    // Stored at once because InitializeData rereads this key. From the increment on, LevelKey
    // addresses the new city's values.
    _store.SetInt(LevelCountKey, _levelCount);
}

void ProgressService::SetPoliceStationLevel(PoliceStationType policeStationType, int level) {
    // The enumerator's name is part of the saved key, so renaming an enumerator would make its
    // stations read as level 0.
    _store.SetInt(LevelKey(PoliceStationLevelSuffix, engine::EnumName(policeStationType)), level);
    OnPoliceStationLevelChanged.Raise(policeStationType);
}

void ProgressService::SetPoliceStationStarsCount(std::string_view name, int starsCount) {
    // The reader builds its key from the enumerator name, so any other spelling here would be
    // stored but never found.
    _store.SetInt(LevelKey(PoliceStationStarsCountSuffix, name), starsCount);
}

void ProgressService::SetUpgradePurchased(const engine::Asset* globalUpgrade) {
    // The asset's name is part of the key: renaming the asset makes a bought upgrade read as not
    // bought.
    _store.SetInt(LevelKey(GlobalUpgradePurchaseSuffix, NameOf(globalUpgrade, "global upgrade")),
                  1);
}

void ProgressService::SetDistrictUnlocked(int id) {
    _store.SetInt(LevelKey(DistrictUnlockedSuffix, std::to_string(id)), 1);
}

void ProgressService::SetCriminalArrested(CriminalData* criminalData) {
    // Written before the event, so a listener that asks GetCriminalArrested already gets true.
    _store.SetInt(LevelKey(CriminalArrestedSuffix, NameOf(criminalData, "criminal")), 1);
    OnCriminalArrested.Raise(criminalData);
}

void ProgressService::SetCriminalUnlocked(const CriminalData* criminalData) {
    // Kept under a different key from the arrest, so neither flag implies the other; no event is
    // raised.
    _store.SetInt(LevelKey(CriminalUnlockedSuffix, NameOf(criminalData, "criminal")), 1);
}

void ProgressService::SetCurrentGameEvent(const GameEventData* gameEventData) {
    // A finished chain needs a text of its own, because an empty name means that no event has
    // started yet.
    _store.SetString(LevelKey(CurrentGameEventKey), gameEventData
                                                        ? std::string_view(gameEventData->Name())
                                                        : CompletedGameEventName);
}

void ProgressService::SetLevelGoalIndex(int index) {
    _store.SetInt(LevelKey(LevelGoalKey), index);
}

void ProgressService::SetLevelGoalCurrentValue(float currentValue) {
    _store.SetFloat(LevelKey(LevelGoalCurrentValueKey), currentValue);
}

void ProgressService::SetCurrentLevelGoalCompleted(bool value) {
    // Unlike the goal's index and value, this key has no city number, so the same flag is read in
    // every city until it is written again.
    _store.SetInt(CurrentLevelGoalCompletedKey, value ? 1 : 0);
}

// ---- prizes paid through a burst ------------------------------------------------------------

BigAmount ProgressService::PendingMoney() const {
    try {
        return BigAmount::FromText(_store.GetString(PendingMoneyKey, "0"));
    } catch (const std::exception&) {
        return BigAmount::Zero();  // kept aside by the next change, see ReadPendingMoney
    }
}

BigAmount ProgressService::ReadPendingMoney() {
    // Once a bad text is moved aside its key is missing, so the next call reads the "0" fallback
    // and does not report it again.
    return ReadAmount(PendingMoneyKey, "0", "pending money", "nothing is paid for it")
        .value_or(BigAmount::Zero());
}

int ProgressService::PendingEvidence() const {
    return _store.GetInt(PendingEvidenceKey, 0);
}

int ProgressService::PendingGems() const {
    return _store.GetInt(PendingGemsKey, 0);
}

void ProgressService::AddPendingMoney(BigAmount prize) {
    // The read runs before the write, so a damaged text is already aside and the new one holds
    // just this prize. No counter changes yet, so nothing is announced.
    _store.SetString(PendingMoneyKey, AmountText(ReadPendingMoney() + prize));
}

void ProgressService::AddPendingEvidence(int prize) {
    _store.SetInt(PendingEvidenceKey, SaturatingSum(PendingEvidence(), prize));
}

void ProgressService::AddPendingGems(int prize) {
    _store.SetInt(PendingGemsKey, SaturatingSum(PendingGems(), prize));
}

// A prize is paid whatever the state: it was won, and its claim is already in the save.
void ProgressService::ReceivePendingMoney(BigAmount share) {
    const BigAmount pending = ReadPendingMoney();
    // With 100 pending, a share of 40 moves 40 and leaves 60; a share of 150 moves 100 and leaves
    // 0.
    const BigAmount amount = std::min(share, pending);
    // Written as a negated test, so whatever does not compare above zero, a negative share
    // included, moves nothing.
    if (!(amount > BigAmount::Zero()))
        return;
    auto transaction = BeginTransaction();
    _store.SetString(PendingMoneyKey, AmountText(pending - amount));
    WriteMoney(_money + amount);
}

void ProgressService::ReceivePendingEvidence(int share) {
    const int amount = std::min(share, PendingEvidence());
    if (amount <= 0)
        return;
    auto transaction = BeginTransaction();
    // The amount is at most what is pending, so the remainder cannot fall below 0. It is stored
    // before SetEvidence raises its event, so listeners see the share already taken off.
    _store.SetInt(PendingEvidenceKey, PendingEvidence() - amount);
    SetEvidence(SaturatingSum(_evidence, amount));
}

void ProgressService::ReceivePendingGems(int share) {
    const int amount = std::min(share, PendingGems());
    if (amount <= 0)
        return;
    auto transaction = BeginTransaction();
    _store.SetInt(PendingGemsKey, PendingGems() - amount);
    SetGems(SaturatingSum(_gems, amount));
}

void ProgressService::PayPending() {
    auto transaction = BeginTransaction();
    // Offering the whole pending sum as the share makes the minimum inside equal to it. A kind
    // with nothing pending returns early and raises no event.
    ReceivePendingMoney(ReadPendingMoney());
    ReceivePendingEvidence(PendingEvidence());
    ReceivePendingGems(PendingGems());
}

// ---- readers -------------------------------------------------------------------------------

int ProgressService::GetPoliceStationLevel(PoliceStationType name, int maxLevel) const {
    // A station never saved reads as level 0. With maxLevel 5, a stored 7 is logged and read as 5.
    return ReadCount(_store, LevelKey(PoliceStationLevelSuffix, engine::EnumName(name)), 0, 0,
                     maxLevel);
}

int ProgressService::GetPoliceStationStarsCount(PoliceStationType name, int maxStars) const {
    return ReadCount(_store, LevelKey(PoliceStationStarsCountSuffix, engine::EnumName(name)), 0, 0,
                     maxStars);
}

bool ProgressService::GetDistrictUnlocked(int id) const {
    // Only a stored 1 counts as unlocked; a missing key or any other number reads as locked. The
    // purchase and criminal flags follow the same rule.
    return _store.GetInt(LevelKey(DistrictUnlockedSuffix, std::to_string(id)), 0) == 1;
}

bool ProgressService::GetUpgradePurchased(const engine::Asset* globalUpgrade) const {
    return _store.GetInt(
               LevelKey(GlobalUpgradePurchaseSuffix, NameOf(globalUpgrade, "global upgrade")), 0) ==
           1;
}

bool ProgressService::GetCriminalArrested(const CriminalData* criminalData) const {
    return _store.GetInt(LevelKey(CriminalArrestedSuffix, NameOf(criminalData, "criminal")), 0) ==
           1;
}

bool ProgressService::GetCriminalUnlocked(const CriminalData* criminalData) const {
    return _store.GetInt(LevelKey(CriminalUnlockedSuffix, NameOf(criminalData, "criminal")), 0) ==
           1;
}

std::string ProgressService::GetCurrentGameEventName() const {
    return _store.GetString(LevelKey(CurrentGameEventKey));
}

int ProgressService::GetLevelGoalIndex() const {
    return _store.GetInt(LevelKey(LevelGoalKey), 0);
}

float ProgressService::GetLevelGoalCurrentValue() const {
    return _store.GetFloat(LevelKey(LevelGoalCurrentValueKey), 0.0f);
}

bool ProgressService::GetCurrentLevelGoalCompleted() const {
    return _store.GetInt(CurrentLevelGoalCompletedKey, 0) == 1;
}

// ---- player levels -------------------------------------------------------------------------

std::size_t ProgressService::LevelTableSize() const {
    // A missing provider and a missing table both count as zero levels. IsPlayerMaxLevel is then
    // true, which keeps UpdatePlayerLevel and the progress reader from dereferencing either.
    const auto* table =
        _staticDataProvider ? _staticDataProvider->PlayerLevelConfigData() : nullptr;
    return table ? table->PlayerLevelConfigs.size() : 0;
}

bool ProgressService::IsPlayerMaxLevel() const {
    // With 3 entries, level 3 has index 2 and can still be left, while level 4 has index 3 and is
    // the maximum. Relies on a level of at least 1, which loading ensures.
    return static_cast<std::size_t>(_playerLevel - 1) >= LevelTableSize();
}

void ProgressService::UpdatePlayerLevel() {
    if (IsPlayerMaxLevel())
        return;
    const PlayerLevelConfig& entry =
        _staticDataProvider->PlayerLevelConfigData()
            ->PlayerLevelConfigs[static_cast<std::size_t>(_playerLevel - 1)];
    // Reaching the threshold exactly is enough: with RequiredExp 100, a total of 99 stays and 100
    // leaves the level. The total is not reduced, so any surplus already counts towards the next
    // threshold.
    if (_playerExp < entry.RequiredExp)
        return;
    // The reward is announced while the level still reads the old value.
    SetPlayerLevelUpReward(SaturatingSum(_playerLevelUpReward, entry.Reward));
    SetPlayerLevel(_playerLevel + 1);
    OnPlayerLevelChanged.Raise();
}

const PlayerLevelConfig& ProgressService::GetCurrentPlayerLevelConfig() const {
    const std::size_t size = LevelTableSize();
    // A reference has to point at a real entry, so an empty table throws here, whereas the
    // progress reader just reports 1.
    if (size == 0) {
        throw std::logic_error("the player level table (" +
                               std::string(StaticDataProvider::PlayerExpConfigPath) +
                               ") is missing or has no levels");
    }
    // With 3 entries, level 4 would have index 3 and is held at 2, the last entry.
    const std::size_t index = std::min(static_cast<std::size_t>(_playerLevel - 1), size - 1);
    return _staticDataProvider->PlayerLevelConfigData()->PlayerLevelConfigs[index];
}

float ProgressService::GetCurrentPlayerLevelProgress() const {
    if (IsPlayerMaxLevel())
        return 1.0f;
    const auto& levels = _staticDataProvider->PlayerLevelConfigData()->PlayerLevelConfigs;
    const auto index = static_cast<std::size_t>(_playerLevel - 1);
    // The first level starts at 0 experience and has no entry before it to subtract.
    if (index == 0)
        return static_cast<float>(_playerExp) / static_cast<float>(levels[0].RequiredExp);
    const auto r1 = static_cast<float>(levels[index].RequiredExp);
    const auto r0 = static_cast<float>(levels[index - 1].RequiredExp);
    // Thresholds are totals from the start of the game, so the previous one is taken off both
    // parts. At level 2 with thresholds 100 and 300, 150 experience gives 50 / 200 = 0.25. The
    // thresholds must rise from entry to entry, as their difference is the divisor.
    return (static_cast<float>(_playerExp) - r0) / (r1 - r0);
}

}  // namespace game
