/*
 * Turns a decoded object tree into live scene objects in two passes. The first creates objects and
 * components in node order, building nested templates recursively; the second applies the fields,
 * when every object a reference may name exists. Both passes share one running component index, so
 * they must visit components in the same order. Instantiate wraps this for trees whose first root
 * is the result.
 */
#include "engine/content/template.h"

#include "engine/content/class_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
void SetTransform(Transform& t, const ObjectTree::Node& node) {
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(node.rotation);
    t.SetLocalScale(node.scale);
}
}  // namespace

std::vector<GameObject*> ObjectTree::Build(GameObject* parent) const {
    SceneManager::ConstructionScope scope(SceneManager::Current());
    std::vector<GameObject*> objects(nodes.size(), nullptr);
    std::vector<Component*> components(static_cast<std::size_t>(componentCount), nullptr);
    std::vector<GameObject*> roots;
    try {
        std::size_t next = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& node = nodes[i];
            // Relies on parents preceding children: a later parent's slot would still be null
            // here.
            GameObject* under =
                node.parent >= 0 ? objects[static_cast<std::size_t>(node.parent)] : parent;
            GameObject* object;
            if (node.instanceOf) {
                // The inner Build applies its own fields against its own objects and components.
                // This branch fills no component slots, so an instance node must list no
                // components, or the field pass would read the wrong ones.
                object = node.instanceOf->Tree().Build(under).front();
                if (node.hasName)
                    object->SetName(node.name);
            } else {
                object = &GameObject::Create(node.name, under);
                object->SetLayer(node.layer);
                // The transform first: on a UI object the rectangle, once added, owns x and y
                // of the local position, and the content's place is its AnchoredPosition.
                SetTransform(object->GetTransform(), node);
                for (const ComponentPart& part : node.components) {
                    // Slots run on across nodes: with 2, 0 and 1 components, the third node's
                    // component lands in slot 2.
                    components[next++] = &part.type->addComponent(*object);
                }
            }
            if (node.parent < 0)
                roots.push_back(object);
            objects[i] = object;
            // One flag covers position, rotation and scale, so all three replace the template's
            // values together.
            if (node.instanceOf && node.hasTransform)
                SetTransform(object->GetTransform(), node);
            if (!node.instanceOf || node.hasActive)
                object->SetActive(node.active);
        }
        // Fields last: a reference may name any object of the file.
        const ApplyContext context{objects, components};
        next = 0;
        for (const Node& node : nodes) {
            for (const ComponentPart& part : node.components) {
                void* target = part.type->componentTarget(*components[next++]);
                for (const FieldApplier& apply : part.fields)
                    apply(target, context);
            }
        }
    } catch (...) {
        // Still asleep; they never wake and go at the end of the frame.
        for (GameObject* root : roots)
            GameObject::Destroy(*root);
        throw;
    }
    return roots;
}

GameObject& Template::Instantiate(GameObject* parent) const {
    SceneManager::ConstructionScope scope(SceneManager::Current());
    return *_tree.Build(parent).front();
}

GameObject& Template::Instantiate(Vector3 position, Quaternion rotation, GameObject* parent) const {
    // Keeps callbacks held after Build returns, so they first run with the root already at its
    // final place.
    SceneManager::ConstructionScope scope(SceneManager::Current());
    GameObject& root = *_tree.Build(parent).front();
    root.GetTransform().SetPositionAndRotation(position, rotation);
    return root;
}

}  // namespace engine
