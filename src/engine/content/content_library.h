#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/class_registry.h"
#include "engine/content/template.h"

namespace engine {

class Component;
class SceneManager;

// A scene's component as messages name it: "object 'Bootstrap/Cover', component
// LoadingScreen", the class by its content name where the global registry knows it.
std::string DescribeComponent(const Component& component);
// The same after the file of the component's scene: "Scenes/Boot.json: object ...".
std::string PlaceInContent(const Component& component);

// The content folder: data assets and templates under Resources/, addressed by resource path
// ("ScriptableObjects/GameStates/BootState" is
// Resources/ScriptableObjects/GameStates/BootState.json), and scenes under Scenes/ by name.
// Everything loaded stays loaded, shared, until the library goes. Loading is strict: a broken file
// throws ContentError and nothing of it is kept.
class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root,
                            const ClassRegistry& classes = ClassRegistry::Global());
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    const ClassRegistry& Classes() const { return _classes; }

    // The data asset at `path`, or null when there is none or it is of another type.
    template <typename T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadAsset(path));
    }
    Asset* LoadAsset(std::string_view path);

    // Every data asset of type T under the folder `path`, in path order.
    template <typename T>
    std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> found;
        for (Asset* a : LoadAllAssets(folder)) {
            if (T* t = dynamic_cast<T*>(a))
                found.push_back(t);
        }
        return found;
    }
    std::vector<Asset*> LoadAllAssets(std::string_view folder);

    // The template at `path`, or null when there is none.
    const Template* LoadTemplate(std::string_view path);

    // Scene files, by name: Scenes/<name>.json.
    std::vector<std::string> SceneNames() const;
    // Whether Scenes/<name>.json is there.
    bool HasScene(std::string_view name) const;
    // The file of the scene `name`, as messages name it: "Scenes/Level1.json".
    static std::string SceneFile(std::string_view name) {
        return "Scenes/" + std::string(name) + ".json";
    }
    const ObjectTree& LoadScene(std::string_view name);
    // Lets the scene manager load every scene file by name.
    void RegisterScenes(SceneManager& scenes);

    // Looks over the objects of one freshly built template or scene, before anything of it
    // wakes, for faults that no single field shows (links between objects, say). Returns one
    // message per fault, each naming the object; the file is put in front.
    using TreeCheck =
        std::function<std::vector<std::string>(const std::vector<GameObject*>& roots)>;

    // Reads every file and tries a copy of every template and scene without waking anything,
    // running `check` on each copy that builds. Returns one message per broken file and per
    // fault the check finds, in path order; empty when all is well. Needs a running engine.
    std::vector<std::string> ValidateAll(const TreeCheck& check = {});

    // A file the content names by its path under the content folder ("Sprites/Coin.svg"):
    // where it is. Throws ContentError when the path leaves the folder or no file is there.
    std::filesystem::path ContentFile(std::string_view path) const;

    // The library game code reads through; set by the app.
    static ContentLibrary& Current();
    // Null when none is set.
    static ContentLibrary* CurrentOrNull();
    static void SetCurrent(ContentLibrary* library);

private:
    friend Asset* DecodeAssetPath(const JsonValue&, DecodeContext&, const std::type_info&,
                                  const std::function<bool(Asset*)>&);
    friend const Template* DecodeTemplatePath(const JsonValue&, DecodeContext&);

    enum class FileKind { Missing, Asset, Template, Other };
    struct Parsed;

    // Checks a resource path and turns it into a file path; throws ContentError for a path that
    // would leave the content folder.
    std::filesystem::path ResourceFile(std::string_view path, std::string_view extension) const;
    std::filesystem::path PathUnder(const std::filesystem::path& base, std::string_view path,
                                    std::string_view extension, const char* kind) const;
    bool IsInside(const std::filesystem::path& path) const;
    std::string Relative(const std::filesystem::path& file) const;
    JsonValue ReadJson(const std::filesystem::path& file) const;
    FileKind KindOf(const JsonValue& document) const;

    Asset* LoadAssetAt(const std::string& path, const std::filesystem::path& file);
    Asset* LoadAssetFile(const std::string& path, const std::filesystem::path& file,
                         const JsonValue* document);
    const Template* LoadTemplateFile(const std::string& path, const std::filesystem::path& file);
    ObjectTree DecodeTree(const std::vector<const JsonValue*>& roots, const std::string& fileName);
    // Runs one file's load; when the outermost load fails, whatever it added is dropped.
    template <typename Body>
    decltype(auto) InLoad(const std::filesystem::path& file, Body&& load);
    void ForgetFailedLoad();

    std::filesystem::path _root;
    std::filesystem::path _canonicalRoot;
    mutable std::set<std::string, std::less<>> _foldersInside;
    const ClassRegistry& _classes;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _assets;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<ObjectTree>, std::less<>> _scenes;
    // Loads in progress: what they added is dropped if the outermost one fails.
    int _loadDepth = 0;
    std::vector<std::string> _addedAssets, _addedTemplates;
    std::set<std::string, std::less<>> _templatesInProgress;
};

}  // namespace engine
