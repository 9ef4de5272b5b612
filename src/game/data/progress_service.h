#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/prefs/key_value_store.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "game/data/criminal_data.h"
#include "game/data/enumerations.h"
#include "game/data/game_event_data.h"
#include "game/data/player_level_config.h"
#include "game/data/static_data_provider.h"
#include "game/numbers/big_amount.h"

namespace engine {
class Asset;
}

namespace game {

// The player's saved progress: the one owner of every key the game stores. Values live in
// memory and every change is written to the store at once, then announced. Money, evidence,
// gems, experience and the player level are global; what belongs to a city carries the level
// number as a key prefix ("1PoliceStationLevel_Classic"), so travel starts a fresh set of keys
// and leaves the old ones alone. Main thread only.
class ProgressService : public kelvo::IService {
public:
    static constexpr std::string_view MoneyKey = "Money";
    static constexpr std::string_view EvidenceKey = "Evidence";
    static constexpr std::string_view GemsKey = "Gems";
    static constexpr std::string_view PlayerExpKey = "PlayerExp";
    static constexpr std::string_view PlayerLevelKey = "Playerlevel";
    static constexpr std::string_view PlayerLevelUpRewardKey = "PlayerLevelUpReward";
    static constexpr std::string_view LevelCountKey = "LevelCount";
    static constexpr std::string_view LevelGoalKey = "LevelGoal";
    static constexpr std::string_view LevelGoalCurrentValueKey = "LevelGoalCurrentValue";
    static constexpr std::string_view CurrentLevelGoalCompletedKey = "CurrentLevelGoalCompleted";
    static constexpr std::string_view CurrentGameEventKey = "CurrentGameEvent";
    static constexpr std::string_view PoliceStationLevelSuffix = "PoliceStationLevel_";
    static constexpr std::string_view PoliceStationStarsCountSuffix = "PoliceStationStarsCount_";
    static constexpr std::string_view DistrictUnlockedSuffix = "DistrictUnlocked_";
    static constexpr std::string_view GlobalUpgradePurchaseSuffix = "GlobalUpgradePurchase_";
    static constexpr std::string_view CriminalArrestedSuffix = "CriminalArrested_";
    static constexpr std::string_view CriminalUnlockedSuffix = "CriminalUnlocked_";
    // A city's count of purchases paid with money, saved with each payment: what the save
    // holds as bought always matches it.
    static constexpr std::string_view PurchaseCountKey = "PurchaseCount";
    // Prizes won and not yet on their counters (see AddPendingGems).
    static constexpr std::string_view PendingMoneyKey = "PendingMoney";
    static constexpr std::string_view PendingEvidenceKey = "PendingEvidence";
    static constexpr std::string_view PendingGemsKey = "PendingGems";
    // A saved money text that cannot be read is moved here (then "Money.unreadable.2"...) so
    // it can be recovered by hand; the game goes on with the starting money.
    static constexpr std::string_view MoneyUnreadableKey = "Money.unreadable";
    static constexpr std::string_view DefaultMoneyText = "30";
    static constexpr std::string_view CompletedGameEventName = "COMPLETED";

    // Keeps the provider (the player level table; may be null, then there are no levels to
    // gain) and the store, and reads every value from the store.
    ProgressService(StaticDataProvider* staticDataProvider, engine::KeyValueStore& store);
    // On the store the app opened (engine::KeyValueStore::Current()): how the container makes it.
    explicit ProgressService(StaticDataProvider* staticDataProvider)
        : ProgressService(staticDataProvider, engine::KeyValueStore::Current()) {}
    using Constructors = kelvo::Constructors<kelvo::Ctor<StaticDataProvider>>;

    void Remove() override {}

    // Set by the gameplay states; while false, SetMoney does nothing.
    bool ChangeMoneyAllowed = true;

    BigAmount Money() const { return _money; }
    int Evidence() const { return _evidence; }
    int Gems() const { return _gems; }
    // Total experience, never reduced by a level-up.
    int PlayerExp() const { return _playerExp; }
    int PlayerLevel() const { return _playerLevel; }
    // The number of the current city, from 1.
    int LevelCount() const { return _levelCount; }
    // Gems earned by level-ups and not yet claimed.
    int PlayerLevelUpReward() const { return _playerLevelUpReward; }

    engine::Event<> OnMoneyChanged;
    engine::Event<> OnEvidenceChanged;
    engine::Event<> OnGemsChanged;
    engine::Event<> OnPlayerExpChanged;
    engine::Event<> OnPlayerLevelChanged;
    engine::Event<> OnPlayerLevelUpRewardChanged;
    engine::Event<CriminalData*> OnCriminalArrested;
    engine::Event<PoliceStationType> OnPoliceStationLevelChanged;

    // A game action that changes several saved values holds one of these around them, so they
    // reach the save file as one commit: `auto transaction = progress.BeginTransaction();`.
    // Events still go out as each value changes, so the action checks first, then changes.
    [[nodiscard]] engine::KeyValueStore::Transaction BeginTransaction() {
        return engine::KeyValueStore::Transaction(_store);
    }

    // ---- writers: value, then the store, then the event --------------------------------------
    // Money is a finite amount of at least 0: any other amount (an infinite income, a payment
    // past the money) is reported and changes nothing.
    void SetMoney(BigAmount count);
    // Whether a purchase of `cost` may go ahead now: money changes are allowed and the money
    // covers it. Every spending path asks before it delivers, since SetMoney would silently
    // drop the payment while changes are refused.
    bool CanSpendMoney(BigAmount cost) const;
    // Takes `cost` from the money and counts the purchase, in one commit, when CanSpendMoney;
    // false, changing nothing, otherwise. A purchase holds a transaction around this and what
    // it buys, and pays first: nothing can refuse the payment after its check.
    bool TrySpendMoney(BigAmount cost);
    // Money purchases made in the current city.
    int PurchaseCount() const;
    // Takes `cost` gems when there are that many; false, changing nothing, otherwise.
    bool TrySpendGems(int cost);
    void SetEvidence(int count);
    void SetGems(int count);
    // Adds to the gems as SetGems does; past the int range they stay at its end.
    void AddGems(int count);
    // Adds experience, gains at most one player level, then raises OnPlayerExpChanged.
    void IncreasePlayerExp(int count);
    void SetPlayerLevel(int level);
    void SetPlayerLevelUpReward(int value);
    // The next city's number; at the top of the int range it stays there, reported.
    void IncreaseLevelCount();
    void SetPoliceStationLevel(PoliceStationType policeStationType, int level);
    // `name` is the station type's enumerator name.
    void SetPoliceStationStarsCount(std::string_view name, int starsCount);
    // A global upgrade's data asset: its asset name names the flag.
    void SetUpgradePurchased(const engine::Asset* globalUpgrade);
    void SetDistrictUnlocked(int id);
    void SetCriminalArrested(CriminalData* criminalData);
    void SetCriminalUnlocked(const CriminalData* criminalData);
    // Null marks the city's chain of events as done: "COMPLETED".
    void SetCurrentGameEvent(const GameEventData* gameEventData);
    void SetLevelGoalIndex(int index);
    void SetLevelGoalCurrentValue(float currentValue);
    void SetCurrentLevelGoalCompleted(bool value);

    // ---- prizes paid through a burst -----------------------------------------------------------
    // A claim commits its advance (an index, a flag, a reward set to 0) together with the whole
    // prize added here. Each icon of the burst then moves its share from pending to the
    // counter in one commit, never more than is pending, and a level's start pays whatever is
    // left: a prize is paid once, even when the game stops mid-burst. Pending money and
    // evidence belong to the city and go with it on travel; pending gems stay.
    void AddPendingMoney(BigAmount prize);
    void AddPendingEvidence(int prize);
    void AddPendingGems(int prize);
    void ReceivePendingMoney(BigAmount share);
    void ReceivePendingEvidence(int share);
    void ReceivePendingGems(int share);
    // Pays every pending prize in full, in one commit; raises the counters' events.
    void PayPending();
    BigAmount PendingMoney() const;
    int PendingEvidence() const;
    int PendingGems() const;

    // ---- readers ------------------------------------------------------------------------------
    // A station's stored level and stars, read into 0 to the end of its table: a value outside
    // is reported with its key and read as the nearest end.
    int GetPoliceStationLevel(PoliceStationType name, int maxLevel) const;
    int GetPoliceStationStarsCount(PoliceStationType name, int maxStars) const;
    bool GetDistrictUnlocked(int id) const;
    bool GetUpgradePurchased(const engine::Asset* globalUpgrade) const;
    bool GetCriminalArrested(const CriminalData* criminalData) const;
    bool GetCriminalUnlocked(const CriminalData* criminalData) const;
    // The current game event's asset name, "COMPLETED", or empty before the first.
    std::string GetCurrentGameEventName() const;
    int GetLevelGoalIndex() const;
    float GetLevelGoalCurrentValue() const;
    bool GetCurrentLevelGoalCompleted() const;

    // The current level's entry of the table; past the last level, the last one. Throws
    // std::logic_error when there is no table.
    const PlayerLevelConfig& GetCurrentPlayerLevelConfig() const;
    // 0 to 1 towards the next level; 1 past the last.
    float GetCurrentPlayerLevelProgress() const;
    bool IsPlayerMaxLevel() const;

    // Reads every value from the store; raises nothing. A count outside its range (below 0, a
    // level below 1) is reported and read as the nearest end, the store keeping it until the
    // game writes that key; money that is not a finite amount of at least 0 goes aside as
    // unreadable.
    void InitializeData();
    // Gains one level if the experience has reached the current level's threshold.
    void UpdatePlayerLevel();
    // For travel: money and evidence back to their defaults, the rest read again.
    void ResetLevelProgress();

private:
    // "<LevelCount><key><name>": a key of the current level.
    std::string LevelKey(std::string_view key, std::string_view name = {}) const;
    std::size_t LevelTableSize() const;
    BigAmount ReadMoney();
    // The pending money; an unreadable text is moved aside first, so no change overwrites it.
    BigAmount ReadPendingMoney();
    // The amount under `key` (`fallback` when missing); a text that is not a finite amount of at
    // least 0 is kept under "<key>.unreadable", logged with `consequence`, and gives nothing.
    std::optional<BigAmount> ReadAmount(std::string_view key, std::string_view fallback,
                                        std::string_view what, std::string_view consequence);
    // The money, written and announced whether or not money changes are allowed.
    void WriteMoney(BigAmount count);

    engine::KeyValueStore& _store;
    BigAmount _money;
    int _evidence = 0;
    int _gems = 0;
    int _playerExp = 0;
    int _playerLevel = 1;
    int _levelCount = 1;
    int _playerLevelUpReward = 0;
    StaticDataProvider* _staticDataProvider = nullptr;
};

}  // namespace game
