#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace engine {

// The text of an error: what() of a std::exception, "unknown error" for anything else thrown.
std::string ErrorText(const std::exception_ptr& error);

// Runs `action`, catching whatever it throws (a std::exception or anything else) and handing
// the error's text to `onFailure`; true when `action` completed. For the places where someone
// else's code (a callback, a handler, a continuation, a builder) fails without ending the
// caller's own work. The happy path costs nothing: no text is made unless it fails.
template <std::invocable Action, typename OnFailure>
bool GuardedCall(Action&& action, OnFailure&& onFailure) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        std::forward<OnFailure>(onFailure)(ErrorText(std::current_exception()));
        return false;
    }
}

// The same, logging "<what> failed: <error>" as an error.
template <std::invocable Action>
bool GuardedCall(std::string_view what, Action&& action) {
    return GuardedCall(std::forward<Action>(action), [what](const std::string& error) {
        Log::Error("{} failed: {}", what, error);
    });
}

}  // namespace engine
