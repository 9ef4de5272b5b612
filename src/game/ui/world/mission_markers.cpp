/*
 * Drives the signs that float over the city. The execution, simple and extra mission markers look
 * up their mission on each Update and turn its timer into a ring's fill; they hold it weakly, so
 * once the mission is gone the ring stays as it was. Their Hide goes through HidePooledMarker,
 * which ends in a release to the pool. MissionSuccessMarker releases itself when its animation
 * ends, and NewCarMarker, which has no pool, destroys its object instead.
 */
#include "game/ui/world/mission_markers.h"

#include "game/ui/popups/content_popups.h"
#include "game/ui/popups/popup_factory.h"

#include "engine/tween/tween.h"
#include "game/city/mission.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/data/game_constants.h"
#include "game/data/mission_type_config.h"
#include "game/data/static_data_provider.h"

namespace game {

namespace {

constexpr float kDuration = GameConstants::UIAnimationDuration;

}  // namespace

void HidePooledMarker(kelvo::WorldUI& marker, const engine::Ref<kelvo::PooledObject>& pooled) {
    engine::Transform& transform = marker.GetTransform();
    // A show animation may still be running; left alive, it would pull the scale up while the
    // tween below pulls it down.
    engine::Tweens::Kill(transform);
    // A marker never shown (an execution marker of a mission that expired) has nothing to
    // shrink; an inactive object's tween might never finish, and the marker would stay out of
    // its pool for good.
    if (!marker.GetGameObject().ActiveInHierarchy()) {
        if (auto* p = pooled.Get())
            p->Release();
        return;
    }
    // The callback carries a copy of the pooled Ref and not the marker, so a marker destroyed in
    // the middle of the shrink is simply not released.
    engine::Tweens::Scale(transform, engine::Vector3::Zero(), kDuration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([pooled] {
            if (auto* p = pooled.Get())
                p->Release();
        });
}

// ---- ExecutionMarker --------------------------------------------------------------------------

void ExecutionMarker::Hide() { HidePooledMarker(*this, _pooledObject); }

// Each early exit returns the fill the image already has, so Update writes the same value back and
// the ring stands still. Without an image the fallback is 1, a full ring.
float ExecutionMarker::Fill() const {
    const engine::Image* image = _fillImage.Get();
    const float last = image ? image->FillAmount() : 1.0f;
    const std::shared_ptr<Mission> mission = _mission.lock();
    if (!mission)
        return last;
    const PoliceCar* car = mission->PoliceCar.Get();
    const PoliceStation* station = car ? car->PoliceStation.Get() : nullptr;
    if (!station)
        return last;
    const float executionTime = station->GetExecutionTime();
    // Written as a negation so that not-a-number is turned away along with zero and negative
    // times, which keeps the division below sound.
    if (!(executionTime > 0))
        return last;
    // With 3 s left of a 12 s execution the ring shows 0.25.
    return mission->ExecutionTimer / executionTime;
}

void ExecutionMarker::Update() {
    if (auto* image = _fillImage.Get())
        image->SetFillAmount(Fill());
}

// ---- SimpleMissionMarker ----------------------------------------------------------------------

void SimpleMissionMarker::Construct(const std::shared_ptr<Mission>& mission,
                                    StaticDataProvider* staticData) {
    // The mission and its icon are set before Show, so a marker reused from the pool does not
    // appear with the previous mission's badge.
    _mission = mission;
    if (auto* image = _missionTypeImage.Get())
        image->Sprite = staticData->MissionTypeConfig()->GetSprite(mission->MissionType);
    Show();
}

void SimpleMissionMarker::Hide() { HidePooledMarker(*this, _pooledObject); }

void SimpleMissionMarker::Update() {
    const std::shared_ptr<Mission> mission = _mission.lock();
    auto* image = _timerImage.Get();
    if (mission && image)
        image->SetFillAmount(mission->ExistTimer / GameConstants::MissionExistTime);
}

// ---- ExtraMissionMarker -----------------------------------------------------------------------

void ExtraMissionMarker::Construct(const std::shared_ptr<ExtraMission>& mission,
                                   StaticDataProvider*, PopupFactory* popupFactory) {
    _mission = mission;
    _popupFactory = popupFactory;
    // A pooled marker comes back for another mission: one handler at a time.
    if (engine::Button* button = _button.Get())
        _click = button->OnClick.Subscribe([this] { Clicked(); });
    Show();
}

void ExtraMissionMarker::Clicked() {
    const std::shared_ptr<ExtraMission> mission = _mission.lock();
    // Checked at the moment of the tap, since the mission may have ended or been given a car after
    // the marker was shown.
    if (!mission || mission->PoliceCar || !_popupFactory)
        return;
    // The popup is made before the event goes out, so a listener can already find it through the
    // factory's ExtraMissionPopup reference.
    _popupFactory->CreateExtraMissionPopup(mission);
    OnClicked.Raise();
}

void ExtraMissionMarker::Hide() {
    // Dropped before the shrink starts, so a tap on the shrinking marker opens nothing.
    _click.Reset();
    HidePooledMarker(*this, _pooledObject);
}

void ExtraMissionMarker::Update() {
    const std::shared_ptr<ExtraMission> mission = _mission.lock();
    auto* image = _timerImage.Get();
    // With the 30 s an offer lasts, 12 s left fills the ring to 0.4.
    if (mission && image)
        image->SetFillAmount(mission->ExistTimer / GameConstants::ExtraMissionExistTime);
}

// ---- MissionSuccessMarker ---------------------------------------------------------------------

void MissionSuccessMarker::OnEnable() {
    // The previous run ended at full scale and alpha 0. PlayAnimation only sets the end values, so
    // the pop-in would have nothing to grow from, and the sign would stay invisible, without this
    // reset.
    GetTransform().SetLocalScale(engine::Vector3::Zero());
    if (auto* group = _canvasGroup.Get())
        group->SetAlpha(1);
}

void MissionSuccessMarker::ShowSuccess() {
    if (auto* sign = _successSign.Get())
        sign->SetActive(true);
    if (auto* sign = _loseSign.Get())
        sign->SetActive(false);
    PlayAnimation();
}

void MissionSuccessMarker::ShowLose() {
    if (auto* sign = _successSign.Get())
        sign->SetActive(false);
    if (auto* sign = _loseSign.Get())
        sign->SetActive(true);
    PlayAnimation();
}

// The pop-in takes 0.25 s, the sign then stands for 0.5 s, and the rise and the fade run together
// from 0.75 s to 1.25 s.
void MissionSuccessMarker::PlayAnimation() {
    engine::Transform& transform = GetTransform();
    engine::Tweens::Scale(transform, engine::Vector3::One(), kDuration)
        .SetEase(engine::Ease::OutBack);
    // Kept by value because the rise changes PositionOffset itself: an offset of 40 climbs to 140
    // and must return to 40.
    const engine::Vector3 start = PositionOffset;
    engine::Tweens::To([this] { return PositionOffset.y; }, [this](float y) { PositionOffset.y = y; },
                       start.y + 100, 0.5f, this)
        .SetEase(engine::Ease::InCirc)
        .SetDelay(0.75f);
    engine::Ref<MissionSuccessMarker> self(this);
    engine::Tweens::Fade(_canvasGroup, 0, 0.5f).SetDelay(0.75f).OnComplete([self, start] {
        if (MissionSuccessMarker* marker = self.Get()) {
            // Restored before the release; otherwise each reuse of the marker would start 100
            // higher than the last.
            marker->PositionOffset = start;
            if (auto* pooled = marker->_pooledObject.Get())
                pooled->Release();
        }
    });
}

// ---- NewCarMarker -----------------------------------------------------------------------------

void NewCarMarker::PlayAnimation() {
    // Holds the object by Ref, since the sign may be destroyed by other means before the fade
    // ends. With the default showTime of 2 it is gone after 2.5 s.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::Tweens::Fade(_canvasGroup, 0, 0.5f).SetDelay(showTime).OnComplete([self] {
        if (engine::GameObject* object = self.Get())
            engine::GameObject::Destroy(*object);
    });
}

}  // namespace game
