/*
 * Gives the engine tests a world they step by hand and a component that records its callbacks.
 * Probes of several objects can share one journal, so the order of its entries is the order of
 * callbacks across all of them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine::testing {

// A fresh engine per test, at the standard fixed frame time and seed.
class TestWorld {
public:
    explicit TestWorld(EngineOptions options = {}) : engine(options) {}
    void RunFrames(std::int64_t n) { engine.RunFrames(n); }
    std::int64_t Advance(double seconds) { return engine.Advance(seconds); }
    std::int64_t Frame() const { return Time::FrameCount(); }

    Engine engine;
};

// Writes "<name>.<Callback>" into a shared journal for every callback it receives.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string label = {})
        : journal(&journal), label(std::move(label)) {}

    // Not owned. It has to outlive the probe, whose OnDisable and OnDestroy still write to it when
    // the world is torn down. Null turns the recording off.
    std::vector<std::string>* journal;
    std::string label;

    // Without a label the object's name is read at each call, giving entries such as
    // "BootRoot.Awake".
    void Note(const char* what) {
        if (journal)
            journal->push_back((label.empty() ? Name() : label) + "." + what);
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

inline Probe& AddProbe(GameObject& object, std::vector<std::string>& journal,
                       std::string label = {}) {
    return object.AddComponent<Probe>(journal, std::move(label));
}

}  // namespace engine::testing
