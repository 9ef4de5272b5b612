#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// A type's name as written in code: "kelvo::BootState", not the compiler's mangled form.
std::string TypeName(const std::type_info& type);

}  // namespace engine
