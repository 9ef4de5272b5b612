#pragma once

#include <memory>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "framework/services/object_pool.h"
#include "framework/services/world_ui.h"
#include "game/city/city_views.h"

namespace game {

class ExtraMission;
class Mission;
class PopupFactory;
class StaticDataProvider;

// Shrinks a pooled marker to nothing, then releases it.
void HidePooledMarker(kelvo::WorldUI& marker, const engine::Ref<kelvo::PooledObject>& pooled);

// The execution progress over a point: a ring filled with the share of the execution time
// left, from 1 down to 0.
class ExecutionMarker : public kelvo::WorldUI {
public:
    // Set by the factory when it takes the marker from its pool.
    std::weak_ptr<Mission> _mission;

    void Hide() override;
    // The share shown: left / the car's station's execution time. With the car gone (or no
    // execution yet) the ring keeps its last fill.
    float Fill() const;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_fillImage", &ExecutionMarker::_fillImage)
            .Add("_pooledObject", &ExecutionMarker::_pooledObject);
    }

protected:
    void Update() override;

private:
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<kelvo::PooledObject> _pooledObject;
};

// A waiting simple mission's badge: its type's icon and a ring of the waiting time left.
class SimpleMissionMarker : public kelvo::WorldUI, public IMissionMarker {
public:
    void Construct(const std::shared_ptr<Mission>& mission, StaticDataProvider* staticData);
    void Hide() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_pooledObject", &SimpleMissionMarker::_pooledObject)
            .Add("_missionTypeImage", &SimpleMissionMarker::_missionTypeImage)
            .Add("_timerImage", &SimpleMissionMarker::_timerImage);
    }

protected:
    void Update() override;

private:
    engine::Ref<kelvo::PooledObject> _pooledObject;
    engine::Ref<engine::Image> _missionTypeImage;
    engine::Ref<engine::Image> _timerImage;
    std::weak_ptr<Mission> _mission;
};

// An extra mission's offer over its point; a ring shows the 30 s left. A tap opens the offer
// popup, unless a car already serves the mission.
class ExtraMissionMarker : public kelvo::WorldUI, public IMissionMarker {
public:
    // Raised after a tap opened the offer popup.
    engine::Event<> OnClicked;

    void Construct(const std::shared_ptr<ExtraMission>& mission, StaticDataProvider* staticData,
                   PopupFactory* popupFactory);
    void Hide() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_button", &ExtraMissionMarker::_button)
            .Add("_pooledObject", &ExtraMissionMarker::_pooledObject)
            .Add("_timerImage", &ExtraMissionMarker::_timerImage);
    }

protected:
    void Update() override;

private:
    void Clicked();

    engine::Ref<engine::Button> _button;
    engine::Ref<kelvo::PooledObject> _pooledObject;
    engine::Ref<engine::Image> _timerImage;
    std::weak_ptr<ExtraMission> _mission;
    PopupFactory* _popupFactory = nullptr;
    engine::Event<>::Subscription _click;
};

// The success or failure sign of a finished simple mission: pops in, rises and fades, then
// goes back to its pool. Starts at scale 0 and full alpha every time it leaves the pool.
class MissionSuccessMarker : public kelvo::WorldUI, public IMissionSuccessMarker {
public:
    void ShowSuccess() override;
    void ShowLose() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_pooledObject", &MissionSuccessMarker::_pooledObject)
            .Add("_canvasGroup", &MissionSuccessMarker::_canvasGroup)
            .Add("_successSign", &MissionSuccessMarker::_successSign)
            .Add("_loseSign", &MissionSuccessMarker::_loseSign);
    }

protected:
    void OnEnable() override;

private:
    void PlayAnimation();

    engine::Ref<kelvo::PooledObject> _pooledObject;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::GameObject> _successSign;
    engine::Ref<engine::GameObject> _loseSign;
};

// A short-lived sign over a new police car: shown as its template is, faded out after
// showTime seconds, then destroyed.
class NewCarMarker : public kelvo::WorldUI, public IWorldSign {
public:
    float showTime = 2;

    void PlayAnimation() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_canvasGroup", &NewCarMarker::_canvasGroup)
            .Add("showTime", &NewCarMarker::showTime, engine::NonNegative);
    }

private:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace game
