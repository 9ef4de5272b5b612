#pragma once

#include "engine/content/class_registry.h"
#include "engine/engine_classes.h"
#include "framework/framework_classes.h"
#include "game/game_classes.h"

namespace siren::testing {

// Every class the app reads content with, for tests that add classes of their own.
inline void RegisterAppClasses(engine::ClassRegistry& registry) {
    engine::RegisterEngineClasses(registry);
    kelvo::RegisterFrameworkClasses(registry);
    game::RegisterGameClasses(registry);
}

// The app's classes, as the shipped content is read.
inline engine::ClassRegistry& AppClasses() {
    static engine::ClassRegistry registry = [] {
        engine::ClassRegistry r;
        RegisterAppClasses(r);
        return r;
    }();
    return registry;
}

}  // namespace siren::testing
