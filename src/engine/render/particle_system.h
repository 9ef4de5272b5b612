#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/playback.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"

namespace engine {

// Where new particles start and which way they fly, in the emitter's own space: anywhere in a
// ball of Radius flying outwards in any direction; in a disc of Radius in the object's X-Y
// plane flying outwards in that plane (effects on a canvas); or from a disc of Radius across
// the object's Y axis, flying within Angle degrees of that axis.
enum class ParticleShape { Sphere, Circle, Cone };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, std::string_view> entries[] = {
        {ParticleShape::Sphere, "Sphere"},
        {ParticleShape::Circle, "Circle"},
        {ParticleShape::Cone, "Cone"}};
};

// One live particle, where the draw list reads it: position in world space (screen pixels for
// an emitter on a screen-space canvas), size across in the same units, and colour.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float size = 0;
    engine::Color color;
    float age = 0;       // scaled seconds since it was emitted
    float lifetime = 0;  // scaled seconds it lives
};

// An emitter of particles, simulated for drawing only: it emits BurstCount particles on Play
// and EmissionRate a second while playing, moves them under Gravity, and blends size and
// colour from start to end over each particle's life. A system that does not loop stops
// emitting once Duration scaled seconds have passed since Play (IsPlaying turns false); what
// it emitted lives on to the end of its lifetime.
//
// Lengths, speeds and gravity are in the emitter's own units and reach the world through its
// transform when a particle is emitted, so an effect on a canvas is sized in canvas units.
// Its random numbers are its own: the game's seeded sequence is the same with or without
// particles.
class ParticleSystem : public Component {
public:
    bool Loop = false;
    float Duration = 1;      // scaled seconds
    int BurstCount = 10;     // particles emitted when it starts
    float EmissionRate = 0;  // particles a second while playing
    // Each particle's lifetime and speed are drawn from [x, y].
    Vector2 Lifetime{1, 1};
    Vector2 Speed{5, 5};
    float StartSize = 1;
    float EndSize = 1;
    engine::Color StartColor = engine::Color::White();
    engine::Color EndColor = engine::Color::White();
    Vector3 Gravity;  // acceleration, units a second squared
    ParticleShape Shape = ParticleShape::Sphere;
    float Radius = 0;
    float Angle = 25;  // degrees, for a cone
    // Emission beyond this many live particles is dropped.
    int MaxParticles = 1000;
    // 0: a seed of its own, different for each system.
    std::uint32_t Seed = 0;
    // Drawn over everything at screen positions (effects on the interface), instead of in
    // the world.
    bool ScreenSpace = false;
    // Plays each time the component becomes enabled on an active object.
    bool PlayOnAwake = false;

    // Starts over from the beginning: the live particles go and the burst is emitted. Ignored,
    // with a warning, unless enabled on an active object.
    void Play();
    // Emission ends and the live particles go.
    void Stop();
    bool IsPlaying() const { return _playback.IsPlaying(Duration, Loop); }
    // Scaled seconds since Play while playing; 0 otherwise.
    double Time() const { return IsPlaying() ? _playback.Elapsed() : 0.0; }

    // The live particles, oldest first.
    const std::vector<Particle>& Particles() const { return _particles; }

    // Every particle is simulated and drawn: past this many a system is a typing slip.
    static constexpr FieldRule kCount = Between(0, 100000);

    static void DeclareFields(auto& f) {
        f.Add("Loop", &ParticleSystem::Loop)
            .Add("Duration", &ParticleSystem::Duration, NonNegative)
            .Add("BurstCount", &ParticleSystem::BurstCount, kCount)
            .Add("EmissionRate", &ParticleSystem::EmissionRate, NonNegative)
            .Add("Lifetime", &ParticleSystem::Lifetime, NonNegative)
            .Add("Speed", &ParticleSystem::Speed)
            .Add("StartSize", &ParticleSystem::StartSize, NonNegative)
            .Add("EndSize", &ParticleSystem::EndSize, NonNegative)
            .Add("StartColor", &ParticleSystem::StartColor)
            .Add("EndColor", &ParticleSystem::EndColor)
            .Add("Gravity", &ParticleSystem::Gravity)
            .Add("Shape", &ParticleSystem::Shape)
            .Add("Radius", &ParticleSystem::Radius, NonNegative)
            .Add("Angle", &ParticleSystem::Angle, Between(0, 180))
            .Add("MaxParticles", &ParticleSystem::MaxParticles, kCount)
            .Add("Seed", &ParticleSystem::Seed)
            .Add("ScreenSpace", &ParticleSystem::ScreenSpace)
            .Add("PlayOnAwake", &ParticleSystem::PlayOnAwake);
    }

protected:
    void OnEnable() override;
    // Disabling stops it.
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);

    Playback _playback;
    RandomGenerator _random;
    std::vector<Particle> _particles;
    double _emitted = 0;  // particles the rate has owed since Play, fractions included
    bool _seeded = false;
    bool _emitting = false;  // between Play and the end of the duration (or Stop)
};

}  // namespace engine
