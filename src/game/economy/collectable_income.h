#pragma once

#include <string>

#include "engine/content/fields.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/services/object_pool.h"
#include "framework/services/world_ui.h"
#include "game/city/city_views.h"
#include "game/numbers/big_amount.h"

namespace game {

// A floating "+amount" text over a collected pickup: pops in, rises, fades, and goes back to
// its pool with its offset as it was.
class CollectableIncome : public kelvo::WorldUI {
public:
    // "+", the short amount, a blank and the template's sprite tag; then plays.
    void Construct(BigAmount income);
    void PlayAnimation();

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_text", &CollectableIncome::_text)
            .Add("_canvasGroup", &CollectableIncome::_canvasGroup)
            .Add("_pooledObject", &CollectableIncome::_pooledObject)
            .Add("_spriteCode", &CollectableIncome::_spriteCode);
    }

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<kelvo::PooledObject> _pooledObject;
    std::string _spriteCode;
};

// The money a simple mission paid, floating up over its point.
class IncomeMarker : public kelvo::WorldUI, public IWorldSign {
public:
    // The money icon and the short amount; the caller plays it.
    void Construct(BigAmount income);
    void PlayAnimation() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_pooledObject", &IncomeMarker::_pooledObject)
            .Add("_canvasGroup", &IncomeMarker::_canvasGroup)
            .Add("_moneyText", &IncomeMarker::_moneyText);
    }

private:
    engine::Ref<kelvo::PooledObject> _pooledObject;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Text> _moneyText;
};

}  // namespace game
