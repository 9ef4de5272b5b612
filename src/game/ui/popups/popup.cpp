/*
 * Runs a popup's life once it has been made: Open plays the entrance, Close plays the reverse and
 * destroys the object when it ends, and CloseInstantly goes straight to destruction. Both ways out
 * pass through MakeNonInteractable first, which sets the flag that IsOpen reads. Listeners hear of
 * a close while the closing animation has yet to play, so they can let go of the popup before its
 * object disappears.
 */
#include "game/ui/popups/popup.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "framework/services/audio_player.h"
#include "game/data/game_constants.h"

namespace game {

namespace {

void PlaySound(kelvo::IAudioPlayer* audioPlayer) {
    if (audioPlayer)
        audioPlayer->Play(kelvo::AudioDataType::OpenClosePopup);
}

}  // namespace

void Popup::Open() {
    constexpr float duration = GameConstants::UIAnimationDuration;
    if (engine::Image* bg = _bgImage.Get()) {
        // A negative value means not read yet. The read has to come before SetAlpha(0) below, or 0
        // would be kept as the authored alpha and the background would never show.
        if (_authoredAlpha < 0)
            _authoredAlpha = bg->Alpha();
        bg->SetAlpha(0);
        engine::Tweens::Fade(_bgImage, _authoredAlpha, duration);
    }
    if (engine::Transform* container = _container.Get()) {
        container->SetLocalScale(engine::Vector3::Zero());
        engine::Tweens::Scale(*container, engine::Vector3::One(), duration)
            .SetEase(engine::Ease::OutBack);
    }
    PlaySound(AudioPlayer);
    // Once, however often the popup is opened: a second listener would close it twice.
    if (engine::Button* close = _closeButton.Get())
        _closeClick = close->OnClick.Subscribe([this] { CloseClicked(); });
}

void Popup::Close() {
    constexpr float duration = GameConstants::UIAnimationDuration;
    MakeNonInteractable();
    PlaySound(AudioPlayer);
    // The callback holds a Ref, not `this`: CloseInstantly can destroy the object while the
    // sequence is still running, and the Ref then reads empty.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::Sequence sequence = engine::Tweens::NewSequence();
    if (_bgImage)
        sequence.Join(engine::Tweens::Fade(_bgImage, 0, duration));
    if (engine::Transform* container = _container.Get()) {
        sequence.Join(engine::Tweens::Scale(*container, engine::Vector3::Zero(), duration)
                          .SetEase(engine::Ease::InBack));
    }
    // The sequence lasts as long as its longest member; an empty one still waits the time.
    if (sequence.Duration() < duration)
        sequence.AppendInterval(duration - sequence.Duration());
    sequence.OnComplete([self] {
        if (engine::GameObject* object = self.Get())
            engine::GameObject::Destroy(*object);
    });
    OnClosed.Raise(this);
}

void Popup::CloseInstantly() {
    MakeNonInteractable();
    engine::GameObject::Destroy(GetGameObject());
}

void Popup::MakeNonInteractable() {
    _closing = true;
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group)
        group = &GetGameObject().AddComponent<engine::CanvasGroup>();
    group->Interactable = false;
    group->BlocksRaycasts = true;
}

}  // namespace game
