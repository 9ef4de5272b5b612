/*
 * Fills in the floating income labels and animates them. Both `Construct` methods write the text,
 * but `CollectableIncome` then plays itself while `IncomeMarker` waits for its caller. The two
 * share one tween sequence with different timings, and its last step hands the element back to the
 * pool, so the caller has no release to do.
 */
#include "game/economy/collectable_income.h"

#include "engine/tween/tween.h"
#include "game/data/game_constants.h"
#include "game/numbers/big_amount_abbreviation.h"

namespace game {

namespace {

// Pops in, rises by 100 canvas units and fades; then the offset is put back and the element
// goes back to its pool, so its next use starts where the template placed it.
template <typename T>
void PlayFloating(T& element, engine::Ref<engine::CanvasGroup> group,
                  engine::Ref<kelvo::PooledObject> pooled, float riseDelay, float riseDuration,
                  float fadeDelay) {
    engine::Transform& transform = element.GetTransform();
    transform.SetLocalScale(engine::Vector3::Zero());
    if (auto* g = group.Get())
        g->SetAlpha(1);
    engine::Tweens::Scale(transform, engine::Vector3::One(), GameConstants::UIAnimationDuration)
        .SetEase(engine::Ease::OutBack);
    // Read before the rise starts, because the fade's end callback writes it back.
    const engine::Vector3 start = element.PositionOffset;
    T* raw = &element;
    engine::Tweens::To([raw] { return raw->PositionOffset.y; },
                       [raw](float y) { raw->PositionOffset.y = y; }, start.y + 100, riseDuration,
                       raw)
        .SetEase(engine::Ease::InCirc)
        .SetDelay(riseDelay);
    // The callback runs later, when the element or its pooled object may be gone, so both are
    // looked up again through refs.
    engine::Ref<T> self(raw);
    engine::Tweens::Fade(group, 0, 0.5f).SetDelay(fadeDelay).OnComplete([self, start, pooled] {
        if (T* e = self.Get())
            e->PositionOffset = start;
        if (auto* p = pooled.Get())
            p->Release();
    });
}

}  // namespace

void CollectableIncome::Construct(BigAmount income) {
    if (auto* text = _text.Get())
        text->SetText("+" + BigAmountAbbreviation::GetRepresentation(income) + " " + _spriteCode);
    PlayAnimation();
}

void CollectableIncome::PlayAnimation() {
    // Rise and fade both wait 0.75 s and last 0.5 s, ending together at 1.25 s.
    PlayFloating(*this, _canvasGroup, _pooledObject, 0.75f, 0.5f, 0.75f);
}

void IncomeMarker::Construct(BigAmount income) {
    if (auto* text = _moneyText.Get())
        text->SetText(std::string(GameConstants::MoneyIconTag) + BigAmountAbbreviation::GetRepresentation(income));
}

void IncomeMarker::PlayAnimation() {
    // Rises at once for 1 s; the fade waits 0.5 s and lasts 0.5 s, so both end at 1 s. A fade
    // ending earlier could restore the offset while the rise still changes it.
    PlayFloating(*this, _canvasGroup, _pooledObject, 0.0f, 1.0f, 0.5f);
}

}  // namespace game
