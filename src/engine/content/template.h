#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

struct ClassInfo;
class Template;

// A tree of objects read from a template or scene file, checked and decoded once; copies are
// made from it without reading the file again.
struct ObjectTree {
    struct ComponentPart {
        const ClassInfo* type;
        std::vector<FieldApplier> fields;
    };
    struct Node {
        std::string name;
        int parent = -1;  // index of the parent node; -1 for a root
        bool active = true;
        int layer = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        std::vector<ComponentPart> components;
        // A copy of another template stands here; name, placement and active flag are the
        // node's own when the file gives them.
        const Template* instanceOf = nullptr;
        bool hasName = false, hasTransform = false, hasActive = false;
    };

    std::vector<Node> nodes;  // parents before children
    int componentCount = 0;

    // Builds the whole tree; roots go under `parent` (or the scene being built). Returns the
    // roots. Callbacks are held until the outermost construction scope ends.
    std::vector<GameObject*> Build(GameObject* parent) const;
};

// A stored object tree that is copied to make new objects.
class Template {
public:
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    const ObjectTree& Tree() const { return _tree; }

    // A new copy, awake and running by the time this returns. Throws ContentError if the copy
    // cannot be made (a reference in it that does not resolve); then nothing of it runs.
    GameObject& Instantiate(GameObject* parent = nullptr) const;
    GameObject& Instantiate(Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr) const;

private:
    friend class ContentLibrary;
    std::string _name;
    std::string _path;
    ObjectTree _tree;
};

// A template known to carry a T on its root object; what a field naming a template holds.
template <typename T>
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* t) : _template(t) {}

    const Template* Get() const { return _template; }
    explicit operator bool() const { return _template != nullptr; }

    T& Instantiate(GameObject* parent = nullptr) const {
        return Root(Require().Instantiate(parent));
    }
    T& Instantiate(Vector3 position, Quaternion rotation, GameObject* parent = nullptr) const {
        return Root(Require().Instantiate(position, rotation, parent));
    }

private:
    const Template& Require() const {
        if (!_template)
            throw MissingReferenceError("no template is set");
        return *_template;
    }
    T& Root(GameObject& root) const {
        if (T* t = root.GetComponent<T>())
            return *t;
        GameObject::Destroy(root);
        throw ContentError("template '" + _template->Path() +
                           "' has no component of the requested type on its root object");
    }
    const Template* _template = nullptr;
};

const Template* DecodeTemplatePath(const JsonValue& v, DecodeContext& c);

template <typename T>
struct Codec<TemplateRef<T>> {
    static Producer<TemplateRef<T>> Decode(const JsonValue& v, DecodeContext& c) {
        return Constant(TemplateRef<T>(DecodeTemplatePath(v, c)));
    }
};

}  // namespace engine
