#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/content/json.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class ContentLibrary;
class Template;

// The objects and components made from one file, by their place in it; what references
// within a file resolve against when a template or scene is copied.
struct ApplyContext {
    std::span<GameObject* const> objects;
    std::span<Component* const> components;
};

// Makes a field's value, once the objects of its file exist.
template <typename T>
using Producer = std::function<T(const ApplyContext&)>;

// Sets one decoded field on an object of the declaring class.
using FieldApplier = std::function<void(void* target, const ApplyContext&)>;

// What an id in a file names: an object, or one component.
struct IdTarget {
    int object = -1;
    int component = -1;
};

// Reads values of one file and says where a fault is: the file, the line, the object, the
// component and the field.
class DecodeContext {
public:
    DecodeContext(ContentLibrary& library, std::string file)
        : _library(library), _file(std::move(file)) {}

    ContentLibrary& Library() const { return _library; }
    const std::string& File() const { return _file; }

    // "object 'City/Station', component PoliceStation, field _stars[2].Count"
    std::string Where() const;
    [[noreturn]] void Fail(const JsonValue& at, std::string_view what) const;
    [[noreturn]] void Fail(std::string_view what) const;

    // In-file ids; empty for data assets, which hold no scene objects.
    const std::map<std::string, IdTarget, std::less<>>* ids = nullptr;
    std::string objectPath;
    std::string component;  // class name, or empty
    std::string field;      // dotted path, or empty

    // Appends to the field path while it lives.
    class FieldScope {
    public:
        FieldScope(DecodeContext& context, std::string_view part);
        ~FieldScope() { _context.field.resize(_size); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        DecodeContext& _context;
        std::size_t _size;
    };

private:
    ContentLibrary& _library;
    std::string _file;
};

// How values of T are read. Specialise for types of your own; the kinds below come built in.
template <typename T, typename = void>
struct Codec;

template <typename T>
Producer<T> Constant(T value) {
    return [value = std::move(value)](const ApplyContext&) { return value; };
}

[[noreturn]] void FailKind(const JsonValue& value, DecodeContext& context, const char* expected);

// ---- field rules --------------------------------------------------------------------------

// What a field's value must be, declared with the field and checked as it is read, so that a
// value outside is refused once, where it is written:
//     f.Add("Volume", &AudioSource::_volume, Fraction)
// A range applies to a number, to each number of a vector or a list, and to amounts; the
// message names the file, object, component, field, value and range.
struct FieldRule {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    double min = -kNone;
    double max = kNone;
    bool aboveMin = false;  // min itself is outside
    // Given, and neither null nor an empty text.
    bool required = false;
    // For a file path: looks into the file, throwing std::runtime_error that says what is
    // wrong with it.
    void (*checkFile)(const std::filesystem::path& file) = nullptr;

    constexpr bool HasRange() const { return min > -kNone || max < kNone; }
    constexpr bool Allows(double value) const {
        return (aboveMin ? value > min : value >= min) && value <= max;
    }
    // "must be from 0 to 1", "must be above 0"...
    std::string Describe() const;
};

inline constexpr FieldRule NonNegative{.min = 0};
inline constexpr FieldRule Positive{.min = 0, .aboveMin = true};
// A share or a probability.
inline constexpr FieldRule Fraction{.min = 0, .max = 1};
inline constexpr FieldRule Required{.required = true};
constexpr FieldRule Between(double min, double max) {
    return {.min = min, .max = max};
}

// Numbers a range applies to: arithmetic types, and ordered types made from a double (amounts).
template <typename T>
concept RangedNumber = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ||
                       (std::is_class_v<T> && !std::ranges::range<T> && std::totally_ordered<T> &&
                        std::constructible_from<T, double>);

template <typename T>
struct RangedItems : std::false_type {};

template <typename T>
concept Ranged = RangedNumber<T> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || RangedItems<T>::value;

template <typename T>
struct RangedItems<std::vector<T>> : std::bool_constant<Ranged<T>> {};
template <typename T, std::size_t N>
struct RangedItems<std::array<T, N>> : std::bool_constant<Ranged<T>> {};

[[noreturn]] void FailRange(const JsonValue& value, DecodeContext& context, const FieldRule& rule);
void CheckRequired(const JsonValue& value, DecodeContext& context);

template <Ranged T>
void CheckRange(const T& value, const JsonValue& v, DecodeContext& c, const FieldRule& rule);

template <typename Items>
void CheckRangeOfItems(const Items& items, const JsonValue& v, DecodeContext& c,
                       const FieldRule& rule) {
    for (std::size_t i = 0; i < std::size(items) && i < v.Items().size(); ++i) {
        DecodeContext::FieldScope scope(c, "[" + std::to_string(i) + "]");
        CheckRange(items[i], v.Items()[i], c, rule);
    }
}

template <Ranged T>
void CheckRange(const T& value, const JsonValue& v, DecodeContext& c, const FieldRule& rule) {
    if constexpr (std::is_arithmetic_v<T>) {
        if (!rule.Allows(static_cast<double>(value)))
            FailRange(v, c, rule);
    } else if constexpr (RangedNumber<T>) {
        const bool low = rule.min > -FieldRule::kNone &&
                         (rule.aboveMin ? !(value > T(rule.min)) : value < T(rule.min));
        const bool high = rule.max < FieldRule::kNone && value > T(rule.max);
        if (low || high)
            FailRange(v, c, rule);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        CheckRangeOfItems(std::array{value.x, value.y}, v, c, rule);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        CheckRangeOfItems(std::array{value.x, value.y, value.z}, v, c, rule);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        CheckRangeOfItems(std::array{value.x, value.y, value.z, value.w}, v, c, rule);
    } else {
        CheckRangeOfItems(value, v, c, rule);
    }
}

// Looks into the file a path names, for FieldRule::checkFile.
void CheckFileContents(const std::string& path, const JsonValue& v, DecodeContext& c,
                       void (*checkFile)(const std::filesystem::path&));

// ---- field declarations -------------------------------------------------------------------

struct FieldEntry {
    std::string name;
    std::function<FieldApplier(const JsonValue&, DecodeContext&)> decode;
    bool required = false;
};

// The fields a class reads from content, declared once in its static DeclareFields.
template <typename T>
class FieldSet {
public:
    // The class being declared (a kind of a family may declare its base's fields).
    using Class = T;

    template <typename M, typename C>
    requires std::is_base_of_v<C, T> FieldSet& Add(std::string name, M C::*member,
                                                   FieldRule rule = {}) {
        for (const auto& f : _entries) {
            if (f.name == name)
                throw std::logic_error("field '" + name + "' is declared twice");
        }
        if (rule.HasRange() && !Ranged<M>)
            throw std::logic_error("field '" + name + "': a range on a field that holds no number");
        if (rule.checkFile && !std::is_base_of_v<std::string, M>)
            throw std::logic_error("field '" + name + "': a file check on a field that is no path");
        const bool required = rule.required;
        _entries.push_back({std::move(name),
                            [member, rule](const JsonValue& value, DecodeContext& context) {
                                if (rule.required)
                                    CheckRequired(value, context);
                                Producer<M> produce = Codec<M>::Decode(value, context);
                                // Ranged kinds and paths are plain values, made without the file's
                                // objects.
                                if constexpr (Ranged<M>) {
                                    if (rule.HasRange())
                                        CheckRange(produce(ApplyContext{}), value, context, rule);
                                }
                                if constexpr (std::is_base_of_v<std::string, M>) {
                                    if (rule.checkFile && !value.IsNull())
                                        CheckFileContents(produce(ApplyContext{}), value, context,
                                                          rule.checkFile);
                                }
                                return FieldApplier([member, produce = std::move(produce)](
                                                        void* target, const ApplyContext& apply) {
                                    static_cast<T*>(target)->*member = produce(apply);
                                });
                            },
                            required});
        return *this;
    }

    const std::vector<FieldEntry>& Entries() const { return _entries; }

private:
    std::vector<FieldEntry> _entries;
};

template <typename T>
concept HasFields = requires(FieldSet<T>& fields) {
    T::DeclareFields(fields);
};

// The declared fields of T, gathered on first use.
template <typename T>
const std::vector<FieldEntry>& FieldsOf() {
    if constexpr (HasFields<T>) {
        static const FieldSet<T> fields = [] {
            FieldSet<T> f;
            T::DeclareFields(f);
            return f;
        }();
        return fields.Entries();
    } else {
        static const std::vector<FieldEntry> none;
        return none;
    }
}

// Decodes a JSON object of field values against `fields`; unknown names are errors, and so
// is a required field left out.
std::vector<FieldApplier> DecodeFields(const std::vector<FieldEntry>& fields,
                                       const JsonValue& object, DecodeContext& context);
// For an object written without field values (`at`): fails when `fields` requires one.
void CheckNoFieldRequired(const std::vector<FieldEntry>& fields, const JsonValue& at,
                          DecodeContext& context);

// ---- enumerations -------------------------------------------------------------------------

// Specialise with `static constexpr std::pair<E, std::string_view> entries[] = {...};` to read
// E by enumerator name.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
};

template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::entries) {
        if (v == value)
            return name;
    }
    return {};
}

// ---- built-in kinds -----------------------------------------------------------------------

template <>
struct Codec<bool> {
    static Producer<bool> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsBool())
            FailKind(v, c, "true or false");
        return Constant(v.AsBool());
    }
};

template <>
struct Codec<std::string> {
    static Producer<std::string> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsString())
            FailKind(v, c, "a text");
        return Constant(v.AsString());
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Producer<T> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsNumber())
            FailKind(v, c, "a whole number");
        if (!v.IsInteger())
            c.Fail(v, "expected a whole number, found a fraction");
        const std::int64_t n = v.AsInteger();
        if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (n > 0 && static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max())) {
            c.Fail(v, std::to_string(n) + " is out of range");
        }
        return Constant(static_cast<T>(n));
    }
};

// A number that fits a float; one beyond its range would silently read as infinity.
float DecodeFloat(const JsonValue& v, DecodeContext& c);

template <typename T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Producer<T> Decode(const JsonValue& v, DecodeContext& c) {
        if constexpr (std::is_same_v<T, float>) {
            return Constant(DecodeFloat(v, c));
        } else {
            if (!v.IsNumber())
                FailKind(v, c, "a number");
            return Constant(static_cast<T>(v.AsNumber()));
        }
    }
};

template <NamedEnum E>
struct Codec<E> {
    static Producer<E> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsString())
            FailKind(v, c, "a name");
        for (const auto& [value, name] : EnumNames<E>::entries) {
            if (name == v.AsString())
                return Constant(value);
        }
        std::string known;
        for (const auto& [value, name] : EnumNames<E>::entries) {
            known += known.empty() ? "" : ", ";
            known += name;
        }
        c.Fail(v, "unknown name '" + Shown(v.AsString()) + "' (expected one of: " + known + ")");
    }
};

// Numbers in a list of fixed length: [x, y], [x, y, z]...
std::vector<float> DecodeFloats(const JsonValue& v, DecodeContext& c, std::size_t min,
                                std::size_t max, const char* expected);

template <>
struct Codec<Vector2> {
    static Producer<Vector2> Decode(const JsonValue& v, DecodeContext& c) {
        auto f = DecodeFloats(v, c, 2, 2, "a list of 2 numbers");
        return Constant(Vector2{f[0], f[1]});
    }
};

template <>
struct Codec<Vector3> {
    static Producer<Vector3> Decode(const JsonValue& v, DecodeContext& c) {
        auto f = DecodeFloats(v, c, 3, 3, "a list of 3 numbers");
        return Constant(Vector3{f[0], f[1], f[2]});
    }
};

template <>
struct Codec<Vector4> {
    static Producer<Vector4> Decode(const JsonValue& v, DecodeContext& c) {
        auto f = DecodeFloats(v, c, 4, 4, "a list of 4 numbers");
        return Constant(Vector4{f[0], f[1], f[2], f[3]});
    }
};

// Written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
    static Producer<Quaternion> Decode(const JsonValue& v, DecodeContext& c) {
        auto f = DecodeFloats(v, c, 3, 3, "a list of 3 angles in degrees");
        return Constant(Quaternion::Euler(f[0], f[1], f[2]));
    }
};

// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct Codec<Color> {
    static Producer<Color> Decode(const JsonValue& v, DecodeContext& c);
};

// A file of the content folder (an SVG, a WAV) named by its path under the folder,
// "Sprites/Icons/Money.svg": a text, checked when read to lie inside the folder and exist.
struct ContentFilePath : std::string {
    ContentFilePath() = default;
    ContentFilePath(std::string path) : std::string(std::move(path)) {}
    ContentFilePath(const char* path) : std::string(path) {}
};

template <>
struct Codec<ContentFilePath> {
    static Producer<ContentFilePath> Decode(const JsonValue& v, DecodeContext& c);
};

// A scene of the content folder by its name, "Level1" for Scenes/Level1.json: a text, checked
// when read that the scene file is there. Null or empty reads as no scene.
struct ContentSceneName : std::string {
    ContentSceneName() = default;
    ContentSceneName(std::string name) : std::string(std::move(name)) {}
    ContentSceneName(const char* name) : std::string(name) {}
};

template <>
struct Codec<ContentSceneName> {
    static Producer<ContentSceneName> Decode(const JsonValue& v, DecodeContext& c);
};

// Types that read themselves from a text, such as amounts: `static T FromText(std::string_view)`
// throwing a std::exception whose message says what is wrong. A type whose content may hold
// less than its saved text can (an amount in content is finite) reads content through
// `static T FromContentText(std::string_view)` instead.
template <typename T>
concept ReadFromText = requires(std::string_view text) {
    { T::FromText(text) } -> std::convertible_to<T>;
};
template <typename T>
concept ReadFromContentText = requires(std::string_view text) {
    { T::FromContentText(text) } -> std::convertible_to<T>;
};

template <ReadFromText T>
struct Codec<T> {
    static Producer<T> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsString())
            FailKind(v, c, "a text");
        try {
            if constexpr (ReadFromContentText<T>)
                return Constant(T(T::FromContentText(v.AsString())));
            else
                return Constant(T(T::FromText(v.AsString())));
        } catch (const std::exception& e) {
            c.Fail(v, e.what());
        }
    }
};

template <typename T>
struct Codec<std::vector<T>> {
    static Producer<std::vector<T>> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsArray())
            FailKind(v, c, "a list");
        std::vector<Producer<T>> items;
        items.reserve(v.Items().size());
        for (std::size_t i = 0; i < v.Items().size(); ++i) {
            DecodeContext::FieldScope scope(c, "[" + std::to_string(i) + "]");
            items.push_back(Codec<T>::Decode(v.Items()[i], c));
        }
        return [items = std::move(items)](const ApplyContext& a) {
            std::vector<T> out;
            out.reserve(items.size());
            for (const auto& item : items)
                out.push_back(item(a));
            return out;
        };
    }
};

template <typename T, std::size_t N>
struct Codec<std::array<T, N>> {
    static Producer<std::array<T, N>> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsArray() || v.Items().size() != N) {
            if (v.IsArray()) {
                c.Fail(v, "expected a list of " + std::to_string(N) + ", found a list of " +
                              std::to_string(v.Items().size()));
            }
            FailKind(v, c, "a list");
        }
        std::vector<Producer<T>> items;
        for (std::size_t i = 0; i < N; ++i) {
            DecodeContext::FieldScope scope(c, "[" + std::to_string(i) + "]");
            items.push_back(Codec<T>::Decode(v.Items()[i], c));
        }
        return [items = std::move(items)](const ApplyContext& a) {
            std::array<T, N> out{};
            for (std::size_t i = 0; i < N; ++i)
                out[i] = items[i](a);
            return out;
        };
    }
};

// A plain record with declared fields, written as an object of field values.
template <typename T>
requires(HasFields<T> && !std::is_base_of_v<Component, T> &&
         !std::is_base_of_v<Asset, T>) struct Codec<T> {
    static Producer<T> Decode(const JsonValue& v, DecodeContext& c) {
        if (!v.IsObject())
            FailKind(v, c, "an object");
        auto appliers = DecodeFields(FieldsOf<T>(), v, c);
        return [appliers = std::move(appliers)](const ApplyContext& a) {
            T value{};
            for (const auto& apply : appliers)
                apply(&value, a);
            return value;
        };
    }
};

// A data asset, by resource path; null for none.
Asset* DecodeAssetPath(const JsonValue& v, DecodeContext& c, const std::type_info& type,
                       const std::function<bool(Asset*)>& isWanted);

template <typename T>
requires std::is_base_of_v<Asset, T>
struct Codec<T*> {
    static Producer<T*> Decode(const JsonValue& v, DecodeContext& c) {
        Asset* asset = DecodeAssetPath(v, c, typeid(T),
                                       [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; });
        return Constant(static_cast<T*>(dynamic_cast<T*>(asset)));
    }
};

// A scene object or component in the same file, written {"ref": "<id>"}; null for none. An id
// naming an object gives that object's component of the field's type.
IdTarget DecodeRef(const JsonValue& v, DecodeContext& c);

template <typename T>
struct Codec<Ref<T>> {
    static Producer<Ref<T>> Decode(const JsonValue& v, DecodeContext& c) {
        if (v.IsNull())
            return Constant(Ref<T>{});
        const IdTarget target = DecodeRef(v, c);
        const std::string where = c.File() + ": " + c.Where();
        const std::string id = v.Find("ref")->AsString();
        return [target, where, id](const ApplyContext& a) -> Ref<T> {
            if (target.component >= 0) {
                Component* component = a.components[static_cast<std::size_t>(target.component)];
                if constexpr (std::is_same_v<T, GameObject>) {
                    return Ref<T>(&component->GetGameObject());
                } else {
                    if (T* t = dynamic_cast<T*>(component))
                        return Ref<T>(t);
                    throw ContentError(where + ": the component '" + id +
                                       "' is not of the field's type");
                }
            }
            GameObject* object = a.objects[static_cast<std::size_t>(target.object)];
            if constexpr (std::is_same_v<T, GameObject>) {
                return Ref<T>(object);
            } else {
                if (T* t = object->GetComponent<T>())
                    return Ref<T>(t);
                throw ContentError(where + ": object '" + id +
                                   "' has no component of the field's type");
            }
        };
    }
};

}  // namespace engine
