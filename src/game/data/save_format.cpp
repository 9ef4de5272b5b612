/*
 * Brings the criminal unlock flags of an older save into line with the order in which criminals
 * lead to one another. The upgrade step scans the store's keys for the cities and names that have
 * flags, splits the content's criminals into chains, then goes city by city and chain by chain,
 * setting or deleting unlock keys by what the arrest keys say. Arrest keys are only read. The
 * format holds a function that fetches the criminals, so building it loads no content.
 */
#include "game/data/save_format.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "game/data/criminal_data.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"

namespace game {

namespace {

// Saved flags name a criminal by its asset name, which CriminalData's own Name hides.
const std::string& AssetName(const CriminalData* criminal) {
    return criminal->engine::Asset::Name();
}

// "<city><suffix><name>": the city number (from 1, no sign or leading zero) and the name.
bool ParseCityKey(std::string_view key, std::string_view suffix, int& city, std::string& name) {
    // The first occurrence of the suffix splits the key: "12", the suffix and "Bob" give city 12
    // and the name "Bob".
    const std::size_t at = key.find(suffix);
    if (at == std::string_view::npos || at == 0 || key[0] == '0')
        return false;
    const char* end = key.data() + at;
    const auto [ptr, error] = std::from_chars(key.data(), end, city);
    // from_chars stops at the first non-digit, so the end check refuses "1x" before the suffix. It
    // does read a minus sign, which city < 1 refuses, and reports a number too large for an int as
    // an error. `city` may already be written when this returns false, so it counts only on true.
    if (error != std::errc() || ptr != end || city < 1 || at + suffix.size() == key.size())
        return false;
    name = std::string(key.substr(at + suffix.size()));
    return true;
}

// The content's chains, each from its first criminal: those no other criminal leads to. A
// criminal on no such chain (a circle) has none.
std::vector<std::vector<const CriminalData*>> Chains(const std::vector<const CriminalData*>& all) {
    // With A leading to B and B to C, this holds B and C, which leaves A as the only head.
    std::set<const CriminalData*> ledTo;
    for (const CriminalData* c : all)
        if (c && c->NextCriminalData)
            ledTo.insert(c->NextCriminalData);
    std::vector<std::vector<const CriminalData*>> chains;
    for (const CriminalData* head : all) {
        if (!head || ledTo.contains(head))
            continue;
        std::vector<const CriminalData*>& chain = chains.emplace_back();
        for (const CriminalData* c = head; c; c = c->NextCriminalData) {
            // A chain may run back into itself behind its head, as in A, B, C, B. Stopping at the
            // first repeat keeps A, B, C and ends the loop.
            if (std::find(chain.begin(), chain.end(), c) != chain.end())
                break;
            chain.push_back(c);
        }
    }
    return chains;
}

std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void UnlockCriminalsByTheirChains(engine::KeyValueStore& store,
                                  const std::vector<const CriminalData*>& criminals) {
    const std::string unlocked(ProgressService::CriminalUnlockedSuffix);
    const std::string arrested(ProgressService::CriminalArrestedSuffix);
    // The cities the save holds criminal flags of, and the names flagged in each.
    std::map<int, std::set<std::string>> flagged;
    // Keys are only gathered here; the store is changed after this loop has ended. A key counts
    // whatever its value, so a flag stored as 0 still marks its criminal.
    for (const std::string& key : store.Keys()) {
        int city = 0;
        std::string name;
        if (ParseCityKey(key, unlocked, city, name) || ParseCityKey(key, arrested, city, name))
            flagged[city].insert(name);
    }
    if (flagged.empty())
        return;
    const std::vector<std::vector<const CriminalData*>> chains = Chains(criminals);
    for (const auto& [city, names] : flagged) {
        const std::string prefix = std::to_string(city);
        std::vector<std::string> gained, lost;
        for (const std::vector<const CriminalData*>& chain : chains) {
            const bool touched =
                std::any_of(chain.begin(), chain.end(),
                            [&](const CriminalData* c) { return names.contains(AssetName(c)); });
            if (!touched)
                continue;
            // In a chain A, B, C, D with only B arrested this ends up as A, B and C; with no
            // arrests it is A alone.
            std::set<const CriminalData*> wanted{chain.front()};
            for (const CriminalData* c : chain) {
                if (store.GetInt(prefix + arrested + AssetName(c), 0) != 1)
                    continue;
                wanted.insert(c);
                if (c->NextCriminalData)
                    wanted.insert(c->NextCriminalData);
            }
            for (const CriminalData* c : chain) {
                const std::string key = prefix + unlocked + AssetName(c);
                const bool isUnlocked = store.GetInt(key, 0) == 1;
                if (wanted.contains(c) && !isUnlocked) {
                    store.SetInt(key, 1);
                    gained.push_back(AssetName(c));
                } else if (!wanted.contains(c) && store.HasKey(key)) {
                    // A key with a value other than 1 is deleted too, but not reported as lost,
                    // since it did not unlock anyone.
                    store.DeleteKey(key);
                    if (isUnlocked)
                        lost.push_back(AssetName(c));
                }
            }
        }
        if (!gained.empty() || !lost.empty()) {
            engine::Log::Info(
                "City {}'s criminals now unlock in the order of their chain: unlocked {}; locked "
                "again {}.",
                city, gained.empty() ? "none" : Names(gained), lost.empty() ? "none" : Names(lost));
        }
    }
}

}  // namespace

// The step keeps its own copy of `criminals`, so the format may outlive the argument.
engine::SaveFormat SaveFormatWith(std::function<std::vector<const CriminalData*>()> criminals) {
    return engine::SaveFormat{
        .versionKey = "SaveFormatVersion",
        .steps =
            {
                {2,
                 [criminals](engine::KeyValueStore& store) {
                     UnlockCriminalsByTheirChains(store, criminals());
                 }},
            },
    };
}

const engine::SaveFormat& CurrentSaveFormat() {
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const engine::SaveFormat format = SaveFormatWith([] {
        const std::vector<CriminalData*> loaded =
            engine::ContentLibrary::Current().LoadAll<CriminalData>(
                StaticDataProvider::CriminalDataPath);
        return std::vector<const CriminalData*>(loaded.begin(), loaded.end());
    });
    return format;
}

}  // namespace game
