#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/scene/game_object.h"

namespace engine {

// A class that content files name: how to make one and which fields it reads.
struct ClassInfo {
    enum class Role { Component, Asset };

    std::string name;
    Role role;
    std::type_index type;
    const std::vector<FieldEntry>* fields;
    std::function<Component&(GameObject&)> addComponent;  // components
    std::function<std::unique_ptr<Asset>()> createAsset;  // data assets
    // The address the class's field appliers expect, from the base pointer.
    std::function<void*(Component&)> componentTarget;
    std::function<void*(Asset&)> assetTarget;
};

// Maps the class names used in content files to classes. Families with an abstract base
// (states, boosters, stages) register each concrete kind; a field typed with the base takes any.
class ClassRegistry {
public:
    template <typename T>
    requires std::is_base_of_v<Component, T>
    void AddComponent(std::string name) {
        ClassInfo info{
            std::move(name), ClassInfo::Role::Component, typeid(T), &FieldsOf<T>(), {}, {}, {}, {}};
        info.addComponent = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        info.componentTarget = [](Component& c) -> void* { return static_cast<T*>(&c); };
        Add(std::move(info));
    }

    template <typename T>
    requires std::is_base_of_v<Asset, T>
    void AddAsset(std::string name) {
        ClassInfo info{
            std::move(name), ClassInfo::Role::Asset, typeid(T), &FieldsOf<T>(), {}, {}, {}, {}};
        info.createAsset = [] { return std::unique_ptr<Asset>(new T()); };
        info.assetTarget = [](Asset& a) -> void* { return static_cast<T*>(&a); };
        Add(std::move(info));
    }

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;

    // The registry content is read with unless told otherwise.
    static ClassRegistry& Global();

private:
    void Add(ClassInfo info);

    std::map<std::string, ClassInfo, std::less<>> _byName;
    std::map<std::type_index, const ClassInfo*> _byType;
};

}  // namespace engine
