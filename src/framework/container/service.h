#pragma once

namespace kelvo {

// What the container holds. Remove() is the service's teardown, called once when its
// registration is removed.
class IService {
public:
    virtual ~IService() = default;
    virtual void Remove() = 0;
};

}  // namespace kelvo
