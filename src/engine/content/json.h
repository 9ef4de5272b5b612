#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One value read from a content file, with the place it was written so that code checking the
// content can point modders at the exact spot.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;

    Kind GetKind() const { return static_cast<Kind>(_data.index()); }
    int Line() const { return _line; }      // 1-based line where the value starts
    int Column() const { return _column; }  // 1-based column, in bytes

    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    // Number written without fraction or exponent that fits in int64.
    bool IsInteger() const {
        const Number* n = std::get_if<Number>(&_data);
        return n && n->isInteger;
    }

    // Asking for the wrong kind is a bug in the caller, not in the content: these throw
    // std::logic_error. AsInteger also throws unless IsInteger().
    bool AsBool() const;
    double AsNumber() const;
    std::int64_t AsInteger() const;
    const std::string& AsString() const;
    const std::vector<JsonValue>& Items() const;  // Array
    const std::vector<Member>& Members() const;   // Object, in file order
    // Object member or nullptr (never inserts); a non-object throws like the others. Linear
    // in the member count.
    const JsonValue* Find(std::string_view key) const;

    // Plain-words kind for messages: "null", "true or false", "a number", "a text", "a list",
    // "an object".
    static const char* KindName(Kind kind);

private:
    friend class JsonParser;

    struct Number {
        double value = 0.0;
        std::int64_t integer = 0;
        bool isInteger = false;
    };

    // Alternatives in Kind order, so the index is the kind.
    std::variant<std::monostate, bool, Number, std::string, std::vector<JsonValue>,
                 std::vector<Member>>
        _data;
    int _line = 0;
    int _column = 0;
};

// Reads one whole content file. `sourceName` is how messages name the file (e.g.
// "Scenes/Level1.json"). Throws engine::ContentError with "<sourceName>:<line>:<column>: <what>".
JsonValue ParseJson(std::string_view text, std::string_view sourceName);

}  // namespace engine
