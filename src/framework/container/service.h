#pragma once

#include <stdexcept>
#include <string>

namespace kelvo {

// What the container holds. Remove() is the service's teardown, called once when its last
// registration is removed.
class IService {
public:
    virtual ~IService() = default;
    virtual void Remove() = 0;
};

// A service was made without something it cannot work without.
class MissingDependencyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The container passes an unregistered parameter as null. For a dependency a service cannot
// do without, that is an error at construction naming both, not a crash at its first use.
template <typename T>
T* RequireDependency(T* dependency, const char* service, const char* dependencyType) {
    if (!dependency) {
        throw MissingDependencyError(std::string(service) + " needs an " + dependencyType +
                                     ", and none is registered");
    }
    return dependency;
}

}  // namespace kelvo
