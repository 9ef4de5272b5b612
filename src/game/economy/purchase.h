#pragma once

namespace game {

// What a purchase command did. Each one checks everything first, then pays and delivers in one
// commit, so a refused purchase has changed nothing.
enum class PurchaseResult {
    // Paid (or free) and delivered.
    Bought,
    // On offer, but the money or gems do not cover it, or money changes are refused now.
    CannotAfford,
    // Nothing to buy: bought already, at its last level, locked, or its moment has passed.
    NotOffered,
};

}  // namespace game
