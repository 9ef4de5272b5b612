#pragma once

#include <string>

namespace engine {

class ContentLibrary;

// A data asset: configuration loaded once from its file and shared for the whole process.
// Fields that code changes at run time keep their values between uses.
class Asset {
public:
    Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    virtual ~Asset() = default;

    // The file name without extension.
    const std::string& Name() const { return _name; }
    // The resource path, e.g. "ScriptableObjects/GameStates/BootState".
    const std::string& Path() const { return _path; }

private:
    friend class ContentLibrary;
    std::string _name;
    std::string _path;
};

}  // namespace engine
