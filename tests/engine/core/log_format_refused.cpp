// Must not compile: a log line with more fields than arguments is refused by the compiler
// (the app.log_format_refused test looks for the reason in its message).
#include "engine/core/log.h"

void LogsTooLittle(int count) {
    engine::Log::Info("{} cars of {}", count);
}
