#pragma once

namespace engine {

// SIGINT and SIGTERM, caught: the frame loop ends after the frame that runs, and the game tears
// down as after a quit. The app catches them before it loads anything, so one that comes while
// the game starts still ends it cleanly; the clocks catch them as their loop starts, for engines
// run without the app. Returns false when they were caught already.
bool CatchInterrupts();
// The default action again: the process dies of them.
void ReleaseInterrupts();
// Whether SIGINT or SIGTERM came since they were first caught.
bool Interrupted();

}  // namespace engine
