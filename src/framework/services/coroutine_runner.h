#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {

// The process-wide runner of routines: what it starts keeps running across scene loads.
class ICoroutineRunner {
public:
    virtual ~ICoroutineRunner() = default;
    virtual engine::RoutineHandle StartCoroutine(engine::Routine routine) = 0;
    virtual void StopCoroutine(const engine::RoutineHandle& handle) = 0;
    virtual void StopAllCoroutines() = 0;
};

// Runs what it is given on its own object, so the routines live and die with that object.
class ObjectCoroutineRunner : public engine::Component, public ICoroutineRunner {
public:
    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& handle) override {
        Component::StopCoroutine(handle);
    }
    void StopAllCoroutines() override { Component::StopAllCoroutines(); }
};

// A runner of its own on a scene object kept across scene loads.
class CoroutineRunner : public ObjectCoroutineRunner, public IService, public IInjectable {
public:
    // Keeps its object across scene loads.
    void Construct();
    KELVO_CONSTRUCT_METHOD(Construct)

    void Remove() override {}
};

}  // namespace kelvo
