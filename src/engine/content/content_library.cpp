/*
 * Turns the JSON files of a content folder into shared data assets, templates and scene trees,
 * reading a file on first request and answering later requests from a cache keyed by path or name.
 * A request passes the path checks, then ReadJson, then either DecodeFields for an asset or the
 * two-pass TreeDecoder for a template or scene. Decoding a field or a template copy can call back
 * into the library for another file, so loads nest; InLoad counts the depth and, when the
 * outermost load fails, drops the assets and templates added since it began. Faults surface as
 * ContentError carrying the file and, where known, the place in it, and ValidateAll gathers them
 * into a list instead of stopping at the first. The library made current is held by a plain
 * pointer that does not own it.
 */
#include "engine/content/content_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// Walks up the parents and puts each name in front, so a Handle under Door under Car reads
// "Car/Door/Handle". The class name comes from the global registry, not from a particular
// library's, and falls back to the C++ type name for a class that is not registered there.
std::string DescribeComponent(const Component& component) {
    const GameObject& object = component.GetGameObject();
    std::string path = object.Name();
    for (const GameObject* up = object.Parent(); up; up = up->Parent())
        path = up->Name() + "/" + path;
    const ClassInfo* info = ClassRegistry::Global().Find(typeid(component));
    std::string name = info ? info->name : TypeName(typeid(component));
    // Drops the namespaces: in "engine::Foo" the last "::" is at 6, so the name is taken from 8
    // on, "Foo".
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name = name.substr(colons + 2);
    return "object '" + path + "', component " + name;
}

// Names the file of the scene the object lives in, even when the object was built from a template.
std::string PlaceInContent(const Component& component) {
    return ContentLibrary::SceneFile(component.GetGameObject().GetScene().Name()) + ": " +
           DescribeComponent(component);
}

namespace {

// Not owned. Whoever calls SetCurrent keeps the library alive; its destructor takes it back out of
// here.
ContentLibrary* g_current = nullptr;

constexpr std::string_view kExtension = ".json";
// Files that load files that load files...: deeper than this is refused, not a stack overflow.
constexpr int kMaxLoadDepth = 64;

// Judges one part between slashes. A slash itself is not refused here, so callers that want a
// single name, such as HasScene and LoadScene, test for it themselves. The explicit length 3 is
// needed because the last refused character is NUL, where a plain literal would end.
bool ValidPathPart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string_view("\\:\0", 3)) == std::string_view::npos;
}

// "Resources/a/b.json" -> "a/b"
std::string ResourcePathOf(const std::filesystem::path& resources,
                           const std::filesystem::path& file) {
    // Expects a file that ends in the extension, as those from JsonFilesUnder do: "a/b.json" has 8
    // characters, 5 are cut, and "a/b" is left.
    std::string relative = file.lexically_relative(resources).generic_string();
    return relative.substr(0, relative.size() - kExtension.size());
}

struct FoundFile {
    std::filesystem::path path;
    std::string key;  // generic path: the order files are taken in
    // The entry itself is a link. Such a file may really lie elsewhere, so callers run IsInside on
    // it before reading.
    bool isLink;
};

// A folder that does not exist gives an empty list, not an error. Linked folders are not entered,
// which is the iterator's default, but a link to a regular file is listed.
std::vector<FoundFile> JsonFilesUnder(const std::filesystem::path& folder) {
    std::vector<FoundFile> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->path().extension() == kExtension && it->is_regular_file(error)) {
            files.push_back({it->path(), it->path().generic_string(), it->is_symlink(error)});
        }
    }
    // The file system hands entries over in no fixed order; sorting makes load order and the order
    // of messages repeatable.
    std::sort(files.begin(), files.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.key < b.key; });
    return files;
}

// Fails on the first key not in the list, so a misspelt key is reported instead of being silently
// ignored. Fail does not return, here and throughout this code.
void RequireOnlyKeys(const JsonValue& object, std::initializer_list<std::string_view> keys,
                     DecodeContext& context) {
    for (const auto& [name, value] : object.Members()) {
        if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
            context.Fail(value, "unknown key '" + Shown(name) + "'");
        }
    }
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const ClassRegistry& classes)
    : _root(std::move(root)), _classes(classes) {
    std::error_code error;
    // Links in the root are resolved once, because IsInside compares against paths whose links are
    // resolved too. A root reached through a link would otherwise seem to contain nothing.
    _canonicalRoot = std::filesystem::weakly_canonical(_root, error);
    if (error)
        _canonicalRoot = _root.lexically_normal();
}

// Destroying a library that is not the current one leaves the current one in place.
ContentLibrary::~ContentLibrary() {
    if (g_current == this)
        g_current = nullptr;
}

// For code that cannot work without a library; CurrentOrNull is for code that can.
ContentLibrary& ContentLibrary::Current() {
    if (!g_current)
        throw std::logic_error("no content library is set");
    return *g_current;
}

ContentLibrary* ContentLibrary::CurrentOrNull() {
    return g_current;
}

// Takes no ownership; null unsets the current library.
void ContentLibrary::SetCurrent(ContentLibrary* library) {
    g_current = library;
}

// Works out and checks the path without asking whether the file exists: "a/b" with ".json" gives
// Resources/a/b.json under the root.
std::filesystem::path ContentLibrary::ResourceFile(std::string_view path,
                                                   std::string_view extension) const {
    return PathUnder(_root / "Resources", path, extension, "resource path");
}

std::filesystem::path ContentLibrary::ContentFile(std::string_view path) const {
    // Refused here because PathUnder accepts an empty path and answers with the base folder
    // itself.
    if (path.empty())
        throw ContentError("an empty file path names no file");
    std::filesystem::path file = PathUnder(_root, path, {}, "file path");
    std::error_code error;
    // Looked at after PathUnder, so a path that leads outside is refused before anything is said
    // about what lies there.
    if (!std::filesystem::is_regular_file(file, error)) {
        if (std::filesystem::is_directory(file, error))
            throw ContentError("'" + Shown(path) + "' is a folder, not a file");
        throw ContentError("no file at '" + std::string(path) + "' in the content folder");
    }
    return file;
}

// Checks in two stages: first the text, part by part, then where links really lead. The kind opens
// each message, and DecodeAssetPath and DecodeTemplatePath recognise "resource path" there, so
// that wording must stay in step with them.
std::filesystem::path ContentLibrary::PathUnder(const std::filesystem::path& base,
                                                std::string_view path, std::string_view extension,
                                                const char* kind) const {
    // A folder when neither an extension is added nor the path names a file of its own.
    const bool single = !extension.empty() || std::string_view(kind) == "file path";
    std::filesystem::path file = base;
    if (!path.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = path.find('/', start);
            const std::string_view part =
                path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
            // Empty parts are refused too, which covers a leading, trailing or doubled slash:
            // "a//b" splits into "a", "" and "b" and fails at the second.
            if (!ValidPathPart(part)) {
                throw ContentError(std::string(kind) + " '" + std::string(path) +
                                   "' is not a plain relative path inside the content folder");
            }
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        // The extension is appended, not swapped in, so a name with a dot keeps it: "a/b.c"
        // becomes "a/b.c.json".
        file /= std::string(path) + std::string(extension);
    }
    // A link inside the folder must not lead out of it either. Folders are checked once; a
    // file only needs a look of its own when it is a link.
    const std::filesystem::path folder = single ? file.parent_path() : file;
    // Only folders that passed are remembered, so a refused one is checked and refused again on
    // the next request.
    if (!_foldersInside.count(folder.native())) {
        if (!IsInside(folder)) {
            throw ContentError(std::string(kind) + " '" + std::string(path) +
                               "' leads out of the content folder");
        }
        _foldersInside.insert(folder.native());
    }
    std::error_code error;
    if (single && std::filesystem::is_symlink(file, error) && !IsInside(file)) {
        throw ContentError(std::string(kind) + " '" + std::string(path) +
                           "' leads out of the content folder");
    }
    return file;
}

// Compares whole path components, not characters: with the root /game/content, the path
// /game/content2/x differs at the second component and is outside, though its text starts the
// same. The root itself counts as inside. A path that need not exist yet can be asked about, and
// one that cannot be resolved counts as outside.
bool ContentLibrary::IsInside(const std::filesystem::path& path) const {
    std::error_code error;
    const auto real = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const auto [b, r] =
        std::mismatch(_canonicalRoot.begin(), _canonicalRoot.end(), real.begin(), real.end());
    return b == _canonicalRoot.end();
}

// Works on the text of the paths alone; the result serves as the file's name in messages.
std::string ContentLibrary::Relative(const std::filesystem::path& file) const {
    return file.lexically_relative(_root).generic_string();
}

// Reads the whole file and parses it under its relative name. Throws ContentError when the file
// cannot be opened or read.
JsonValue ContentLibrary::ReadJson(const std::filesystem::path& file) const {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ContentError(Relative(file) + ": cannot be read: " + std::strerror(errno));
    // Read straight into the text, sized from the file: one read for a file that does not grow.
    struct stat info {};
    std::string text(
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0,
        '\0');
    std::size_t filled = 0;
    for (;;) {
        // Keeps room for the next read. With a full buffer the read would ask for 0 bytes, get 0
        // and be mistaken for the end of the file. An initial size of 0 therefore starts with
        // 65536 bytes.
        if (filled == text.size())
            text.resize(text.size() + (1 << 16));
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved first, since close may overwrite errno.
            const int problem = errno;
            ::close(fd);
            throw ContentError(Relative(file) + ": cannot be read: " + std::strerror(problem));
        }
        filled += static_cast<std::size_t>(got);
        // A 300-byte file gets a 300-byte buffer; one read fills it, filled equals both sizes, and
        // the loop ends without a second read to see the end. A file that turns out shorter ends
        // at the read that gives 0.
        if (got == 0 || (filled == text.size() && filled == static_cast<std::size_t>(info.st_size)))
            break;
    }
    ::close(fd);
    // Cuts off the zero bytes that were never filled, which the parser would otherwise see as
    // text.
    text.resize(filled);
    return ParseJson(text, Relative(file));
}

// "class" is looked for first, so a file with both keys counts as an asset and then fails in
// LoadAssetFile, where "object" is an unknown key.
ContentLibrary::FileKind ContentLibrary::KindOf(const JsonValue& document) const {
    if (!document.IsObject())
        return FileKind::Other;
    if (document.Find("class"))
        return FileKind::Asset;
    if (document.Find("object"))
        return FileKind::Template;
    return FileKind::Other;
}

// Undoes what the failed outermost load added, including assets that were read completely: they
// may point to one that was not, since assets are cached before their fields are set. Entries from
// earlier loads stay, so pointers to them remain good.
void ContentLibrary::ForgetFailedLoad() {
    for (const auto& path : _addedAssets)
        _assets.erase(path);
    for (const auto& path : _addedTemplates)
        _templates.erase(path);
    _addedAssets.clear();
    _addedTemplates.clear();
    // The exception skipped the erase in LoadTemplateFile. A name left here would make the next
    // try look like a template that contains itself.
    _templatesInProgress.clear();
}

// Null means there is no such file or it holds a template; a file that is there but faulty throws.
// The library owns the asset.
Asset* ContentLibrary::LoadAsset(std::string_view path) {
    if (auto it = _assets.find(path); it != _assets.end())
        return it->second.get();
    const std::filesystem::path file = ResourceFile(path, kExtension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;
    return LoadAssetAt(std::string(path), file);
}

// Runs one load at one more level of depth. An inner failure just passes through, and the
// outermost level decides: on success the lists of additions are cleared and the entries stay, on
// failure ForgetFailedLoad removes them. The return type keeps a reference a reference, so
// LoadScene hands out the cached tree and not a copy.
template <typename Body>
decltype(auto) ContentLibrary::InLoad(const std::filesystem::path& file, Body&& load) {
    // Tested before the count goes up, so throwing here leaves the count balanced. With a limit of
    // 64, the load that would be the 65th level is refused.
    if (_loadDepth >= kMaxLoadDepth) {
        throw ContentError(Relative(file) + ": files refer to further files more than " +
                           std::to_string(kMaxLoadDepth) + " deep");
    }
    ++_loadDepth;
    try {
        decltype(auto) result = load();
        if (--_loadDepth == 0) {
            _addedAssets.clear();
            _addedTemplates.clear();
        }
        return result;
    } catch (...) {
        if (--_loadDepth == 0)
            ForgetFailedLoad();
        throw;
    }
}

// Reads the file before knowing what it is. A template gives null instead of an error, so
// LoadAllAssets can skip it and DecodeAssetPath can say what was found.
Asset* ContentLibrary::LoadAssetAt(const std::string& path, const std::filesystem::path& file) {
    const JsonValue document = ReadJson(file);
    switch (KindOf(document)) {
        case FileKind::Asset:
            return LoadAssetFile(path, file, &document);
        case FileKind::Template:
            return nullptr;
        default:
            throw ContentError(Relative(file) +
                               ": expected an object with \"class\" (a data asset) or \"object\" "
                               "(a template)");
    }
}

// Expects a document that KindOf has judged to be an asset, which is why "class" is used below
// without a null check.
Asset* ContentLibrary::LoadAssetFile(const std::string& path, const std::filesystem::path& file,
                                     const JsonValue* document) {
    return InLoad(file, [&] {
        DecodeContext context(*this, Relative(file));
        RequireOnlyKeys(*document, {"class", "fields"}, context);
        const JsonValue& className = *document->Find("class");
        if (!className.IsString())
            FailKind(className, context, "a class name");
        const ClassInfo* type = _classes.Find(className.AsString());
        if (!type)
            context.Fail(className, "unknown class '" + Shown(className.AsString()) + "'");
        if (type->role != ClassInfo::Role::Asset) {
            context.Fail(className, "'" + type->name + "' is a component, not a data asset");
        }
        context.component = type->name;

        // If A refers to B and B back to A, decoding A's fields loads B, and B finds A in the
        // cache. At that moment A has its type, name and path but none of its fields, so decoding
        // may take its address and type but must not read its values.
        std::unique_ptr<Asset> owned = type->createAsset();
        Asset* asset = owned.get();
        asset->_name = file.stem().string();
        asset->_path = path;
        // Cached before its fields are read, so assets that refer to each other resolve.
        _assets.emplace(path, std::move(owned));
        // Noted so that ForgetFailedLoad can find the entry if this load, or one around it, fails.
        _addedAssets.push_back(path);

        if (const JsonValue* fields = document->Find("fields")) {
            // Decodes the whole set before applying any of it, so a bad field fails while the
            // asset still has its default values.
            const auto appliers = DecodeFields(*type->fields, *fields, context);
            // The appliers take an untyped pointer to the concrete class. Its address can differ
            // from that of the Asset base, so it has to come from the class's own cast.
            void* target = type->assetTarget(*asset);
            for (const auto& apply : appliers)
                apply(target, ApplyContext{});
        } else {
            // Leaving out "fields" altogether must not get round a field that has to be given.
            CheckNoFieldRequired(*type->fields, *document, context);
        }
        return asset;
    });
}

// Gives the assets below the folder, subfolders included, in path order. An empty folder name
// means everything under Resources. The first faulty file throws and ends the call.
std::vector<Asset*> ContentLibrary::LoadAllAssets(std::string_view folder) {
    const std::filesystem::path resources = _root / "Resources";
    std::vector<Asset*> assets;
    // The folder is checked; files found in it need a check of their own only when links.
    for (const FoundFile& file : JsonFilesUnder(ResourceFile(folder, ""))) {
        const std::string path = ResourcePathOf(resources, file.path);
        Asset* asset;
        if (auto it = _assets.find(path); it != _assets.end()) {
            asset = it->second.get();
        } else {
            // These paths come from the directory listing and do not pass through PathUnder, so
            // its check on links is repeated here.
            if (file.isLink && !IsInside(file.path)) {
                throw ContentError("resource path '" + path + "' leads out of the content folder");
            }
            asset = LoadAssetAt(path, file.path);
        }
        // Null for a template lying in the same folder, which is left out.
        if (asset)
            assets.push_back(asset);
    }
    return assets;
}

// Null means there is no such file. Unlike LoadAsset, a file of the other kind throws.
const Template* ContentLibrary::LoadTemplate(std::string_view path) {
    if (auto it = _templates.find(path); it != _templates.end())
        return it->second.get();
    const std::filesystem::path file = ResourceFile(path, kExtension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;
    return LoadTemplateFile(std::string(path), file);
}

const Template* ContentLibrary::LoadTemplateFile(const std::string& path,
                                                 const std::filesystem::path& file) {
    // Finds loops through several files as well: when A holds a copy of B and B a copy of A, the
    // second request for A arrives while A is still listed.
    if (_templatesInProgress.count(path)) {
        throw ContentError(Relative(file) + ": the template contains a copy of itself");
    }
    return InLoad(file, [&] {
        const JsonValue document = ReadJson(file);
        if (KindOf(document) != FileKind::Template) {
            throw ContentError(Relative(file) + ": expected a template: an object with \"object\"");
        }
        DecodeContext context(*this, Relative(file));
        RequireOnlyKeys(document, {"object"}, context);
        _templatesInProgress.insert(path);
        auto made = std::make_unique<Template>();
        made->_name = file.stem().string();
        made->_path = path;
        // Copies inside the tree load their own templates from here, so this call can come back
        // into LoadTemplateFile for other paths.
        made->_tree = DecodeTree({document.Find("object")}, Relative(file));
        _templatesInProgress.erase(path);
        const Template* result = made.get();
        // Cached only when complete, the opposite of assets: a copy needs the whole tree, so
        // nobody may be given a half-read one.
        _templates.emplace(path, std::move(made));
        _addedTemplates.push_back(path);
        return result;
    });
}

namespace {

// The objects of a template or a scene, read in two passes: first every object and id, so
// references may point forwards; then each object's keys, transform, template and components.
class TreeDecoder {
public:
    TreeDecoder(ContentLibrary& library, const std::string& fileName)
        : _classes(library.Classes()), _context(library, fileName) {}

    // Ids are given to the context after the first pass, when the map is complete, so a reference
    // may name an object further down the file. Nodes are decoded in the order they were
    // collected; the indexes kept as parents and id targets depend on that.
    ObjectTree Decode(const std::vector<const JsonValue*>& roots) {
        for (const JsonValue* root : roots)
            Collect(*root, -1, "");
        ObjectTree tree;
        tree.componentCount = _componentCount;
        tree.nodes.reserve(_pending.size());
        _context.ids = &_ids;
        for (const Pending& p : _pending)
            tree.nodes.push_back(DecodeObject(p));
        return tree;
    }

private:
    struct Pending {
        // Points into the caller's document, which must outlive the decoder.
        const JsonValue* json;
        // Index into _pending, and so into the tree's nodes; -1 for a root.
        int parent;
        std::string path;
    };

    void Collect(const JsonValue& node, int parent, const std::string& parentPath);
    std::string CheckObjectKeys(const JsonValue& node, const std::string& parentPath);
    void ClaimComponentIds(const JsonValue& node, int index);
    void ClaimId(const JsonValue& holder, IdTarget target);

    ObjectTree::Node DecodeObject(const Pending& pending);
    void DecodeOwnKeys(const JsonValue& json, ObjectTree::Node& node);
    void DecodeTransform(const JsonValue& transform, ObjectTree::Node& node);
    ObjectTree::ComponentPart DecodeComponent(const JsonValue& component);

    const ClassRegistry& _classes;
    DecodeContext _context;
    std::vector<Pending> _pending;
    std::map<std::string, IdTarget, std::less<>> _ids;
    // Where each id was first used, for the message about a duplicate.
    std::map<std::string, int, std::less<>> _idLines;
    // Numbers the components across the whole tree, not per object.
    int _componentCount = 0;
};

// The object, its ids and its children's, in file order.
void TreeDecoder::Collect(const JsonValue& node, int parent, const std::string& parentPath) {
    const std::string path = CheckObjectKeys(node, parentPath);
    _context.objectPath = path;
    const int index = static_cast<int>(_pending.size());
    // Added before the children are visited, so a parent comes before its descendants. Car with
    // children Door and Wheel, and Handle under Door, gives Car 0, Door 1, Handle 2, Wheel 3, with
    // parents -1, 0, 1, 0.
    _pending.push_back({&node, parent, path});
    // A component number of -1 means the id stands for the object itself.
    ClaimId(node, IdTarget{index, -1});
    ClaimComponentIds(node, index);
    if (const JsonValue* children = node.Find("children")) {
        if (!children->IsArray())
            FailKind(*children, _context, "a list of objects");
        for (const JsonValue& child : children->Items())
            Collect(child, index, path);
    }
}

// The keys an object may have (fewer for a template copy) and its name; returns its path.
std::string TreeDecoder::CheckObjectKeys(const JsonValue& node, const std::string& parentPath) {
    // Until the name is known, messages point to the parent.
    _context.objectPath = parentPath;
    _context.component.clear();
    if (!node.IsObject())
        FailKind(node, _context, "an object");
    const JsonValue* name = node.Find("name");
    const JsonValue* instance = node.Find("template");
    // The name goes into the path before the keys are checked, so an unknown key is reported under
    // the object that has it.
    if (name && name->IsString()) {
        _context.objectPath =
            parentPath.empty() ? name->AsString() : parentPath + "/" + name->AsString();
    }
    if (instance) {
        // A copy takes its layer, components and children from the template, so those keys are
        // refused here.
        RequireOnlyKeys(node, {"template", "name", "id", "active", "transform"}, _context);
    } else {
        RequireOnlyKeys(node,
                        {"name", "id", "active", "layer", "transform", "components", "children"},
                        _context);
    }
    if (name && !name->IsString())
        FailKind(*name, _context, "a name text");
    _context.objectPath = parentPath;
    if (!name && !instance)
        _context.Fail(node, "an object needs a \"name\"");
    // A copy without a name goes by its template's path in messages. If that is not text, "?"
    // stands in and DecodeObject reports the fault later.
    const std::string nodeName =
        name ? name->AsString() : (instance->IsString() ? instance->AsString() : "?");
    return parentPath.empty() ? nodeName : parentPath + "/" + nodeName;
}

void TreeDecoder::ClaimComponentIds(const JsonValue& node, int index) {
    const JsonValue* components = node.Find("components");
    if (!components)
        return;
    if (!components->IsArray())
        FailKind(*components, _context, "a list of components");
    for (const JsonValue& c : components->Items()) {
        if (!c.IsObject())
            FailKind(c, _context, "a component object");
        // Counts components without an id too, so the number is the position in file order: if Car
        // has two components they are 0 and 1, and the first one under Door is 2. Copies add
        // nothing to this count.
        ClaimId(c, IdTarget{index, _componentCount++});
    }
}

// Objects and components share one set of ids within a file, so the same id on one of each is a
// duplicate.
void TreeDecoder::ClaimId(const JsonValue& holder, IdTarget target) {
    const JsonValue* id = holder.Find("id");
    if (!id)
        return;
    if (!id->IsString() || id->AsString().empty())
        FailKind(*id, _context, "an id text");
    // Emplace keeps an existing entry, so on a duplicate the iterator leads to the line of the
    // first use.
    auto [it, added] = _idLines.emplace(id->AsString(), id->Line());
    if (!added) {
        _context.Fail(*id, "duplicate id '" + Shown(id->AsString()) + "' (first used on line " +
                               std::to_string(it->second) + ")");
    }
    _ids.emplace(id->AsString(), target);
}

ObjectTree::Node TreeDecoder::DecodeObject(const Pending& pending) {
    const JsonValue& json = *pending.json;
    // The context still describes the last object collected or decoded; without this reset,
    // messages would name the wrong place.
    _context.objectPath = pending.path;
    _context.component.clear();
    _context.field.clear();
    ObjectTree::Node node;
    node.parent = pending.parent;
    DecodeOwnKeys(json, node);
    if (const JsonValue* transform = json.Find("transform"))
        DecodeTransform(*transform, node);
    // A template copy: the template is read now, or found read.
    if (const JsonValue* instance = json.Find("template")) {
        if (!instance->IsString())
            FailKind(*instance, _context, "a template path");
        // JSON null was ruled out just above, so the result is a template and not null.
        node.instanceOf = DecodeTemplatePath(*instance, _context);
    }
    if (const JsonValue* components = json.Find("components")) {
        // Collect has already made sure that this is a list of objects.
        for (const JsonValue& c : components->Items())
            node.components.push_back(DecodeComponent(c));
    }
    return node;
}

// Name, active and layer.
void TreeDecoder::DecodeOwnKeys(const JsonValue& json, ObjectTree::Node& node) {
    // CheckObjectKeys has verified that the name is text. The "has" flags record that the file
    // gave a key, which the value alone could not tell from a default.
    if (const JsonValue* name = json.Find("name")) {
        node.name = name->AsString();
        node.hasName = true;
    }
    if (const JsonValue* active = json.Find("active")) {
        if (!active->IsBool())
            FailKind(*active, _context, "true or false");
        node.active = active->AsBool();
        node.hasActive = true;
    }
    if (const JsonValue* layer = json.Find("layer")) {
        if (!layer->IsInteger() || layer->AsInteger() < 0 || layer->AsInteger() > 31) {
            _context.Fail(*layer, "expected a layer number from 0 to 31");
        }
        node.layer = static_cast<int>(layer->AsInteger());
    }
}

void TreeDecoder::DecodeTransform(const JsonValue& transform, ObjectTree::Node& node) {
    // The transform is not a listed component, but messages name it like one.
    _context.component = "Transform";
    if (!transform.IsObject())
        FailKind(transform, _context, "an object");
    RequireOnlyKeys(transform, {"position", "rotation", "scale"}, _context);
    // Decode gives a producer, not a value. Transform values are wanted now, so each producer is
    // run at once with an empty context.
    const ApplyContext none{};
    if (const JsonValue* v = transform.Find("position")) {
        DecodeContext::FieldScope scope(_context, "position");
        node.position = Codec<Vector3>::Decode(*v, _context)(none);
    }
    if (const JsonValue* v = transform.Find("rotation")) {
        DecodeContext::FieldScope scope(_context, "rotation");
        node.rotation = Codec<Quaternion>::Decode(*v, _context)(none);
    }
    if (const JsonValue* v = transform.Find("scale")) {
        DecodeContext::FieldScope scope(_context, "scale");
        node.scale = Codec<Vector3>::Decode(*v, _context)(none);
    }
    // Set even for an empty "transform" object: what counts is that the key was there.
    node.hasTransform = true;
    _context.component.clear();
}

ObjectTree::ComponentPart TreeDecoder::DecodeComponent(const JsonValue& component) {
    // Forgets the previous component, so a fault found before the class is known is not blamed on
    // it.
    _context.component.clear();
    RequireOnlyKeys(component, {"class", "id", "fields"}, _context);
    const JsonValue* className = component.Find("class");
    if (!className)
        _context.Fail(component, "a component needs a \"class\"");
    if (!className->IsString())
        FailKind(*className, _context, "a class name");
    const ClassInfo* type = _classes.Find(className->AsString());
    if (!type)
        _context.Fail(*className, "unknown class '" + Shown(className->AsString()) + "'");
    if (type->role != ClassInfo::Role::Component) {
        _context.Fail(*className, "'" + type->name + "' is a data asset, not a component");
    }
    _context.component = type->name;
    // No component exists yet, so the appliers are stored with the class instead of being run as
    // LoadAssetFile does.
    ObjectTree::ComponentPart part{type, {}};
    if (const JsonValue* fields = component.Find("fields")) {
        part.fields = DecodeFields(*type->fields, *fields, _context);
    } else {
        CheckNoFieldRequired(*type->fields, component, _context);
    }
    return part;
}

}  // namespace

// A new decoder for every tree keeps ids local to their file and starts the component numbers at 0
// again.
ObjectTree ContentLibrary::DecodeTree(const std::vector<const JsonValue*>& roots,
                                      const std::string& fileName) {
    return TreeDecoder(*this, fileName).Decode(roots);
}

// Reads a field that refers to an asset: null gives a null pointer, and anything else must lead to
// an asset that isWanted accepts. The asset may still be waiting for its own fields when assets
// refer to each other, so the test should rest on its type.
Asset* DecodeAssetPath(const JsonValue& v, DecodeContext& c, const std::type_info& type,
                       const std::function<bool(Asset*)>& isWanted) {
    if (v.IsNull())
        return nullptr;
    if (!v.IsString())
        FailKind(v, c, "a resource path");
    ContentLibrary& library = c.Library();
    Asset* asset = nullptr;
    try {
        asset = library.LoadAsset(v.AsString());
    } catch (const ContentError& e) {
        // A bad path is this file's fault; a broken asset behind it says so itself.
        if (std::string_view(e.what()).starts_with("resource path"))
            c.Fail(v, e.what());
        throw;
    }
    if (!asset) {
        // Nothing was loaded, so this looks whether a template lies there, just to give a more
        // exact message.
        if (library.LoadTemplate(v.AsString())) {
            c.Fail(v, "'" + Shown(v.AsString()) + "' is a template, not a data asset");
        }
        c.Fail(v, "no data asset at '" + Shown(v.AsString()) + "'");
    }
    if (!isWanted(asset)) {
        // Looks up the object's actual class, not Asset, since Asset has virtual functions. Either
        // class may be unregistered, hence the general words as a fallback.
        const ClassInfo* actual = library.Classes().Find(typeid(*asset));
        const ClassInfo* wanted = library.Classes().Find(type);
        c.Fail(v, "'" + Shown(v.AsString()) + "' is a " + (actual ? actual->name : "data asset") +
                      ", which is not a " + (wanted ? wanted->name : "kind this field takes"));
    }
    return asset;
}

Producer<ContentFilePath> Codec<ContentFilePath>::Decode(const JsonValue& v, DecodeContext& c) {
    if (v.IsNull())
        return Constant(ContentFilePath());
    if (!v.IsString())
        FailKind(v, c, "a file path");
    try {
        // Called for its checks alone; the field keeps the path as written in the file, not the
        // resolved one.
        c.Library().ContentFile(v.AsString());
    } catch (const ContentError& e) {
        // Reported again through the context, which adds the place of the value that ContentFile
        // cannot know.
        c.Fail(v, e.what());
    }
    return Constant(ContentFilePath(v.AsString()));
}

Producer<ContentSceneName> Codec<ContentSceneName>::Decode(const JsonValue& v, DecodeContext& c) {
    if (v.IsNull())
        return Constant(ContentSceneName());
    if (!v.IsString())
        FailKind(v, c, "a scene name");
    const std::string& name = v.AsString();
    // A missing scene is caught when the field is read, without loading the scene. An empty name
    // passes unchecked.
    if (!name.empty() && !c.Library().HasScene(name))
        c.Fail(v, "no scene '" + Shown(name) + "': there is no file " +
                      ContentLibrary::SceneFile(Shown(name)));
    return Constant(ContentSceneName(name));
}

// Catches any standard exception, since checkFile may throw types other than ContentError, and
// reports it at the value that named the file.
void CheckFileContents(const std::string& path, const JsonValue& v, DecodeContext& c,
                       void (*checkFile)(const std::filesystem::path&)) {
    try {
        checkFile(c.Library().ContentFile(path));
    } catch (const std::exception& e) {
        c.Fail(v, "'" + Shown(path) + "': " + e.what());
    }
}

const Template* DecodeTemplatePath(const JsonValue& v, DecodeContext& c) {
    if (v.IsNull())
        return nullptr;
    if (!v.IsString())
        FailKind(v, c, "a template path");
    const Template* found = nullptr;
    try {
        found = c.Library().LoadTemplate(v.AsString());
    } catch (const ContentError& e) {
        // As in DecodeAssetPath: a bad path is blamed on the value that holds it, while a fault
        // inside the template keeps its own file and place.
        if (std::string_view(e.what()).starts_with("resource path"))
            c.Fail(v, e.what());
        throw;
    }
    if (!found)
        c.Fail(v, "no template at '" + Shown(v.AsString()) + "'");
    return found;
}

// A name that could not be a scene name gives false, where LoadScene throws.
bool ContentLibrary::HasScene(std::string_view name) const {
    if (!ValidPathPart(name) || name.find('/') != std::string_view::npos)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(_root / "Scenes" / (std::string(name) + ".json"),
                                            error);
}

std::vector<std::string> ContentLibrary::SceneNames() const {
    std::vector<std::string> names;
    for (const FoundFile& file : JsonFilesUnder(_root / "Scenes")) {
        // The listing includes subfolders, but a scene name holds no slash, so files deeper down
        // could not be loaded by name and are left out.
        if (file.path.parent_path() == _root / "Scenes")
            names.push_back(file.path.stem().string());
    }
    return names;
}

// The returned reference stays good when further scenes are loaded: the map holds pointers, so the
// trees themselves do not move.
const ObjectTree& ContentLibrary::LoadScene(std::string_view name) {
    if (auto it = _scenes.find(name); it != _scenes.end())
        return *it->second;
    if (!ValidPathPart(name) || name.find('/') != std::string_view::npos) {
        throw ContentError("'" + Shown(name) + "' is not a scene name");
    }
    const std::filesystem::path file = _root / "Scenes" / (std::string(name) + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw ContentError("there is no scene file " + Relative(file));
    }
    // Checked before it is read, as for resources: nothing outside the folder gets played.
    if (!IsInside(file))
        throw ContentError("scene file " + Relative(file) + " leads out of the content folder");
    const JsonValue document = ReadJson(file);
    DecodeContext context(*this, Relative(file));
    if (!document.IsObject())
        FailKind(document, context, "an object with \"objects\"");
    RequireOnlyKeys(document, {"objects"}, context);
    const JsonValue* objects = document.Find("objects");
    if (!objects)
        context.Fail(document, "a scene needs \"objects\"");
    if (!objects->IsArray())
        FailKind(*objects, context, "a list of objects");
    // These point into the document above, which lives until the function returns and so outlasts
    // the decoding.
    std::vector<const JsonValue*> roots;
    for (const JsonValue& o : objects->Items())
        roots.push_back(&o);
    return InLoad(file, [&]() -> const ObjectTree& {
        // Stored after decoding has succeeded, so a failed scene leaves no entry behind and needs
        // no part in ForgetFailedLoad.
        auto tree = std::make_unique<ObjectTree>(DecodeTree(roots, Relative(file)));
        return *_scenes.emplace(std::string(name), std::move(tree)).first->second;
    });
}

// Registers the scenes found at the time of the call. Their files are read when a scene is first
// built, and since the callbacks hold this library's address, it must outlive their use.
void ContentLibrary::RegisterScenes(SceneManager& scenes) {
    for (const std::string& name : SceneNames()) {
        scenes.Register(name, [this, name](Scene&) { LoadScene(name).Build(nullptr); });
    }
}

// Loads every resource and scene and builds each template and scene once, collecting one message
// per file that throws ContentError, plus whatever the check reports. Other exceptions pass
// through to the caller.
std::vector<std::string> ContentLibrary::ValidateAll(const TreeCheck& check) {
    std::vector<std::string> errors;
    auto tryBuild = [&](const ObjectTree& tree, const std::string& file) {
        SceneManager::ConstructionScope scope(SceneManager::Current());
        scope.Abandon();
        const std::vector<GameObject*> roots = tree.Build(nullptr);
        if (check) {
            for (const std::string& problem : check(roots))
                errors.push_back(file + ": " + problem);
        }
        for (GameObject* root : roots)
            GameObject::Destroy(*root);
    };
    const std::filesystem::path resources = _root / "Resources";
    for (const FoundFile& entry : JsonFilesUnder(resources)) {
        const std::filesystem::path& file = entry.path;
        try {
            const std::string path = ResourcePathOf(resources, file);
            // Before it is read: a file outside the folder must not show up in a message.
            if (entry.isLink && !IsInside(file))
                throw ContentError("resource path '" + path + "' leads out of the content folder");
            const JsonValue document = ReadJson(file);
            switch (KindOf(document)) {
                case FileKind::Asset:
                    // Loading is the whole test, so the result is not used. A broken asset is
                    // forgotten after each failure and tried again, so its message appears for
                    // itself and once more for each file that refers to it.
                    LoadAsset(path);
                    break;
                case FileKind::Template:
                    // The file was just found and judged to be a template, so LoadTemplate either
                    // throws or gives a tree, not null.
                    tryBuild(LoadTemplate(path)->Tree(), Relative(file));
                    break;
                default:
                    throw ContentError(Relative(file) +
                                       ": expected an object with \"class\" (a data asset) or "
                                       "\"object\" (a template)");
            }
        } catch (const ContentError& e) {
            errors.emplace_back(e.what());
        }
    }
    for (const std::string& name : SceneNames()) {
        try {
            tryBuild(LoadScene(name), Relative(_root / "Scenes" / (name + ".json")));
        } catch (const ContentError& e) {
            errors.emplace_back(e.what());
        }
    }
    return errors;
}

}  // namespace engine
