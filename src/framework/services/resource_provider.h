#pragma once

#include <map>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/content_library.h"
#include "framework/container/service.h"

namespace kelvo {

// Data assets and templates by resource path, through the content library the app set.
class IResourceProvider {
public:
    virtual ~IResourceProvider() = default;

    // A data asset: the asset, or null. A component type: the template whose root carries it,
    // or an empty reference when there is none at `path`.
    template <typename T>
    auto Load(std::string_view path) {
        if constexpr (std::is_base_of_v<engine::Asset, T>) {
            return Library().template Load<T>(path);
        } else {
            return engine::TemplateRef<T>(Library().LoadTemplate(path));
        }
    }

    // A new copy of the template at `path`; there being none is an error.
    template <typename T>
    T& LoadInstance(std::string_view path) {
        return Require<T>(path).Instantiate();
    }
    template <typename T>
    T& LoadInstance(std::string_view path, engine::Vector3 position, engine::Quaternion rotation) {
        return Require<T>(path).Instantiate(position, rotation);
    }

    // Every asset of type T under the folder, by its class; two of one class are an error.
    template <typename T>
    std::map<std::type_index, T*> LoadTypeDictionary(std::string_view folder) {
        std::map<std::type_index, T*> byClass;
        for (T* asset : LoadList<T>(folder)) {
            auto [it, added] = byClass.emplace(typeid(*asset), asset);
            if (!added) {
                throw engine::ContentError("two assets of one class under '" + std::string(folder) +
                                           "': " + it->second->Path() + " and " + asset->Path());
            }
        }
        return byClass;
    }

    // Every asset of type T under the folder, in path order.
    template <typename T>
    std::vector<T*> LoadList(std::string_view folder) {
        return Library().template LoadAll<T>(folder);
    }

protected:
    virtual engine::ContentLibrary& Library() = 0;

private:
    template <typename T>
    engine::TemplateRef<T> Require(std::string_view path) {
        engine::TemplateRef<T> found(Library().LoadTemplate(path));
        if (!found)
            throw engine::ContentError("no template at '" + std::string(path) + "'");
        return found;
    }
};

class ResourceProvider : public IResourceProvider, public IService {
public:
    void Remove() override {}

protected:
    engine::ContentLibrary& Library() override { return engine::ContentLibrary::Current(); }
};

}  // namespace kelvo
