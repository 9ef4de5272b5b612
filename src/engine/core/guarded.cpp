/*
 * Recovers an exception's text by rethrowing it, so the pointer must not be null.
 */
#include "engine/core/guarded.h"

namespace engine {

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace engine
