#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Bad content: a file that cannot be read or does not say what the game needs. The message
// names the file by its path under the content folder, and where the fault is known the line,
// the object, the component and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
