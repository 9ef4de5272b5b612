#pragma once

#include <string_view>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace kelvo {

// The sound kinds game code asks for. Sound descriptions store these numbers, so they never
// change; add new kinds at the end.
enum class AudioDataType {
    None = 0,
    PurchaseGlobalUpgrade = 1,
    OpenClosePopup = 2,
    NewPoliceCar = 3,
    UnavailableButton = 4,
    UpgradePoliceStation = 5,
    ExtraMarkerAppear = 6,
    CriminalArrested = 7,
    Tips = 8,
    Gems = 9,
    GameEventCompleted = 10,
    GameEventFailed = 11,
    BoosterActivation = 12,
};

// A sound description: which kind it serves and how it sets up a source to play it.
class AAudioData : public engine::Asset {
public:
    kelvo::AudioDataType AudioDataType = kelvo::AudioDataType::None;

    virtual void ApplyTo(engine::AudioSource& source) const = 0;

    static void DeclareFields(auto& f) { f.Add("AudioDataType", &AAudioData::AudioDataType); }
};

// One clip at a fixed volume and pitch.
class SimpleAudioData : public AAudioData {
public:
    void ApplyTo(engine::AudioSource& source) const override {
        source.Clip = _audio;
        source.SetVolume(_volume);
        source.SetPitch(_pitch);
    }

    static void DeclareFields(auto& f) {
        AAudioData::DeclareFields(f);
        f.Add("_audio", &SimpleAudioData::_audio)
            .Add("_volume", &SimpleAudioData::_volume, engine::Fraction)
            .Add("_pitch", &SimpleAudioData::_pitch, engine::Positive);
    }

private:
    engine::AudioClip* _audio = nullptr;
    float _volume = 1;
    float _pitch = 1;
};

}  // namespace kelvo

template <>
struct engine::EnumNames<kelvo::AudioDataType> {
    using T = kelvo::AudioDataType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::None, "None"},
        {T::PurchaseGlobalUpgrade, "PurchaseGlobalUpgrade"},
        {T::OpenClosePopup, "OpenClosePopup"},
        {T::NewPoliceCar, "NewPoliceCar"},
        {T::UnavailableButton, "UnavailableButton"},
        {T::UpgradePoliceStation, "UpgradePoliceStation"},
        {T::ExtraMarkerAppear, "ExtraMarkerAppear"},
        {T::CriminalArrested, "CriminalArrested"},
        {T::Tips, "Tips"},
        {T::Gems, "Gems"},
        {T::GameEventCompleted, "GameEventCompleted"},
        {T::GameEventFailed, "GameEventFailed"},
        {T::BoosterActivation, "BoosterActivation"},
    };
};
