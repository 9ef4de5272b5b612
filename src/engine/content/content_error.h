#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Bad content: a file that cannot be read or does not say what the game needs. The message
// names the file by its path under the content folder, and where the fault is known the line,
// the object, the component and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value from a content file as a message quotes it: past 60 characters it is cut (at a
// character boundary) and its length given, so a stray page of text cannot bury the message.
std::string Shown(std::string_view value);

}  // namespace engine
