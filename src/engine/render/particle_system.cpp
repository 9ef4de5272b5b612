#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/drawables.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Seeds for systems without one of their own; counted, so a run repeats.
std::uint64_t NextOwnSeed() {
    static std::uint64_t count = 0;
    return 0x9E3779B97F4A7C15ull * ++count;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

void ParticleSystem::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("the particle system of '{}' cannot play while disabled or inactive", Name());
        return;
    }
    // Seeded at the first play, so a Seed set after the component was added counts.
    if (!_seeded) {
        _random.Seed(Seed != 0 ? Seed : NextOwnSeed());
        _seeded = true;
    }
    _particles.clear();
    _emitted = 0;
    _emitting = true;
    _playback.Start();
    Emit(BurstCount);
}

void ParticleSystem::Stop() {
    _playback.Stop();
    _emitting = false;
    _particles.clear();
}

void ParticleSystem::OnEnable() {
    Drawables::Add(Drawables::Current().particles, static_cast<const ParticleSystem*>(this));
    if (PlayOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    Drawables::Remove(Drawables::Current().particles, static_cast<const ParticleSystem*>(this));
    Stop();
}

void ParticleSystem::Emit(int count) {
    const Matrix4x4 world = GetTransform().LocalToWorldMatrix();
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < MaxParticles; ++i) {
        Vector3 at, direction;
        const float phi = _random.Value() * kTurn;
        switch (Shape) {
            case ParticleShape::Sphere: {
                const float z = _random.Range(-1.0f, 1.0f);
                const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
                direction = {ring * std::cos(phi), ring * std::sin(phi), z};
                at = direction * (Radius * std::cbrt(_random.Value()));
                break;
            }
            case ParticleShape::Circle:
                direction = {std::cos(phi), std::sin(phi), 0};
                at = direction * (Radius * std::sqrt(_random.Value()));
                break;
            case ParticleShape::Cone: {
                // Uniform over the cap of directions within Angle of the axis.
                const float cosMax = std::cos(Angle * std::numbers::pi_v<float> / 180);
                const float cosTheta = 1 - _random.Value() * (1 - cosMax);
                const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
                direction = {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
                const float r = Radius * std::sqrt(_random.Value());
                const float psi = _random.Value() * kTurn;
                at = {r * std::cos(psi), 0, r * std::sin(psi)};
                break;
            }
        }
        Particle p;
        p.position = world.MultiplyPoint3x4(at);
        p.velocity = world.MultiplyVector(direction * _random.Range(Speed.x, Speed.y));
        p.lifetime = _random.Range(Lifetime.x, Lifetime.y);
        p.size = StartSize * std::fabs(world.MultiplyVector({1, 0, 0}).Magnitude());
        p.color = StartColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    if (_particles.empty() && !_emitting)
        return;  // an idle system costs a frame nothing more
    const float dt = engine::Time::DeltaTime();
    // The emitter's scale, not its turn, applies to gravity: down stays down.
    const Vector3 scale = GetTransform().LossyScale();
    const Vector3 gravity = Vector3::Scale(Gravity, scale);
    const float sizeScale = std::fabs(scale.x);
    for (Particle& p : _particles)
        p.age += dt;
    std::erase_if(_particles, [](const Particle& p) { return !(p.age < p.lifetime); });
    for (Particle& p : _particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = Lerp(StartSize, EndSize, t) * sizeScale;
        p.color = Mix(StartColor, EndColor, t);
    }
    if (!_emitting)
        return;
    // Up to the end of the duration, on the frame it ends too: the particle due at that
    // very moment is not lost to the rounding of the frame times.
    double emitting = _playback.Elapsed();
    if (!Loop && emitting + 1e-6 >= Duration) {
        emitting = Duration;
        _emitting = false;
    }
    const double owed = std::floor(emitting * std::max(0.0f, EmissionRate) + 1e-6);
    if (owed > _emitted) {
        Emit(static_cast<int>(owed - _emitted));
        _emitted = owed;
    }
}

}  // namespace engine
