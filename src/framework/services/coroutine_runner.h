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

// A runner of its own on a scene object kept across scene loads.
class CoroutineRunner : public engine::Component,
                        public ICoroutineRunner,
                        public IService,
                        public IInjectable {
public:
    // Keeps its object across scene loads.
    void Construct();
    KELVO_CONSTRUCT_METHOD(Construct)

    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& handle) override {
        Component::StopCoroutine(handle);
    }
    void StopAllCoroutines() override { Component::StopAllCoroutines(); }
    void Remove() override {}
};

}  // namespace kelvo
