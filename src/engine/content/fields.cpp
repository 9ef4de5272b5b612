/*
 * Turns the JSON of a content file into typed field values and builds the error texts for values
 * it refuses. Decoding and applying are separate: DecodeFields matches an object's members to
 * declared fields and returns appliers, which set nothing until they are run against a target.
 * Meanwhile the DecodeContext carries the current object, component and field path, with
 * FieldScope extending that path around nested reads. Faults found here end in
 * DecodeContext::Fail, which throws ContentError, so the first one stops the read.
 */
#include "engine/content/fields.h"

#include <cmath>
#include <limits>

#include <spdlog/fmt/fmt.h>

namespace engine {

// Shortens a value for use in a message. Up to 60 bytes pass unchanged; a 100-byte ASCII text
// keeps its first 57 and ends in "... (100 characters)".
std::string Shown(std::string_view value) {
    constexpr std::size_t kLimit = 60;
    if (value.size() <= kLimit)
        return std::string(value);
    std::size_t cut = kLimit - 3;
    // value[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back to the lead byte: a three-byte character at 56 to
    // 58 moves the cut from 57 to 56.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 sequence
    return std::string(value.substr(0, cut)) + "... (" + std::to_string(value.size()) +
           " characters)";
}

float DecodeFloat(const JsonValue& v, DecodeContext& c) {
    if (!v.IsNumber())
        FailKind(v, c, "a number");
    const double number = v.AsNumber();
    // Tested while still a double, before narrowing, and on the magnitude, so 1e39 and -1e39 both
    // fail.
    if (std::fabs(number) > std::numeric_limits<float>::max())
        c.Fail(v, fmt::format("{} is beyond the range of a float (about 3.4e38)", number));
    return static_cast<float>(number);
}

std::string DecodeContext::Where() const {
    std::string where;
    auto part = [&](const std::string& text) {
        if (!where.empty())
            where += ", ";
        where += text;
    };
    if (!objectPath.empty())
        part("object '" + objectPath + "'");
    // Without an object path, as in a data asset, the name is labelled as a class instead of a
    // component.
    if (!component.empty())
        part((objectPath.empty() ? "class " : "component ") + component);
    if (!field.empty())
        part("field " + field);
    return where;
}

// Gives "file:line: where: what"; the where part and its colon drop out when no object, component
// or field is set.
void DecodeContext::Fail(const JsonValue& at, std::string_view what) const {
    const std::string where = Where();
    throw ContentError(_file + ":" + std::to_string(at.Line()) + ": " + where +
                       (where.empty() ? "" : ": ") + std::string(what));
}

void DecodeContext::Fail(std::string_view what) const {
    const std::string where = Where();
    throw ContentError(_file + ": " + where + (where.empty() ? "" : ": ") + std::string(what));
}

// Records the path length before appending, and the destructor cuts back to it, so scopes must end
// in reverse order of their creation.
DecodeContext::FieldScope::FieldScope(DecodeContext& context, std::string_view part)
    : _context(context), _size(context.field.size()) {
    // Indices attach without a dot: "_stars", "[2]" and "Count" give "_stars[2].Count". The part
    // must not be empty once the path has text, since front() reads its first character.
    if (!_context.field.empty() && part.front() != '[')
        _context.field += '.';
    _context.field += part;
}

void FailKind(const JsonValue& value, DecodeContext& context, const char* expected) {
    context.Fail(value, std::string("expected ") + expected + ", found " +
                            JsonValue::KindName(value.GetKind()));
}

// Expects a rule with at least one bound, because the last return takes max as set. Fraction gives
// "must be from 0 to 1", Positive "must be above 0".
std::string FieldRule::Describe() const {
    const bool low = min > -kNone, high = max < kNone;
    if (low && high) {
        return aboveMin ? fmt::format("must be above {} and at most {}", min, max)
                        : fmt::format("must be from {} to {}", min, max);
    }
    if (low)
        return (aboveMin ? "must be above " : "must be at least ") + fmt::format("{}", min);
    return fmt::format("must be at most {}", max);
}

void FailRange(const JsonValue& value, DecodeContext& context, const FieldRule& rule) {
    // As written where it can be: an amount is a text, and its digits are the designer's.
    const std::string shown = value.IsString()    ? Shown(value.AsString())
                              : value.IsInteger() ? std::to_string(value.AsInteger())
                                                  : fmt::format("{}", value.AsNumber());
    context.Fail(value, shown + " is out of range: it " + rule.Describe());
}

// Covers a field that is present; DecodeFields catches one left out. Zero, false and an empty list
// pass.
void CheckRequired(const JsonValue& value, DecodeContext& context) {
    if (value.IsNull())
        context.Fail(value, "required, but null");
    if (value.IsString() && value.AsString().empty())
        context.Fail(value, "required, but empty");
}

std::vector<FieldApplier> DecodeFields(const std::vector<FieldEntry>& fields,
                                       const JsonValue& object, DecodeContext& context) {
    if (!object.IsObject())
        FailKind(object, context, "an object of field values");
    std::vector<FieldApplier> appliers;
    appliers.reserve(object.Members().size());
    for (const auto& [name, value] : object.Members()) {
        const FieldEntry* entry = nullptr;
        for (const auto& f : fields) {
            if (f.name == name) {
                entry = &f;
                break;
            }
        }
        // Raised before the scope opens, so the path in the message is that of the enclosing
        // object.
        if (!entry)
            context.Fail(value, "unknown field '" + Shown(name) + "'");
        DecodeContext::FieldScope scope(context, name);
        appliers.push_back(entry->decode(value, context));
    }
    // The loop above sees only members that were written, so absent required fields need this
    // second pass over the declarations.
    for (const FieldEntry& f : fields) {
        if (f.required && !object.Find(f.name)) {
            DecodeContext::FieldScope scope(context, f.name);
            context.Fail(object, "required, but not given");
        }
    }
    return appliers;
}

void CheckNoFieldRequired(const std::vector<FieldEntry>& fields, const JsonValue& at,
                          DecodeContext& context) {
    for (const FieldEntry& f : fields) {
        if (f.required) {
            DecodeContext::FieldScope scope(context, f.name);
            context.Fail(at, "required, but not given");
        }
    }
}

// Both bounds are inclusive counts. Callers index the result directly, relying on at least min
// elements being there.
std::vector<float> DecodeFloats(const JsonValue& v, DecodeContext& c, std::size_t min,
                                std::size_t max, const char* expected) {
    if (!v.IsArray() || v.Items().size() < min || v.Items().size() > max) {
        // A list of the wrong length reports its length, as naming its kind would not show what is
        // wrong.
        if (v.IsArray()) {
            c.Fail(v, std::string("expected ") + expected + ", found a list of " +
                          std::to_string(v.Items().size()));
        }
        FailKind(v, c, expected);
    }
    std::vector<float> out;
    out.reserve(v.Items().size());
    for (std::size_t i = 0; i < v.Items().size(); ++i) {
        DecodeContext::FieldScope scope(c, "[" + std::to_string(i) + "]");
        out.push_back(DecodeFloat(v.Items()[i], c));
    }
    return out;
}

Producer<Color> Codec<Color>::Decode(const JsonValue& v, DecodeContext& c) {
    if (v.IsArray()) {
        auto f = DecodeFloats(v, c, 3, 4, "a colour: \"#RRGGBB\", \"#RRGGBBAA\" or 3 or 4 numbers");
        // Three numbers leave alpha at 1: [1, 0.5, 0] reads as opaque.
        return Constant(Color{f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f});
    }
    if (!v.IsString())
        FailKind(v, c, "a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
    const std::string& text = v.AsString();
    // A text without '#' takes the same failure path as one with bad digits.
    const auto color = text.starts_with('#')
                           ? Color::FromHexDigits(std::string_view(text).substr(1))
                           : std::nullopt;
    if (!color) {
        c.Fail(v, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + Shown(text) + "\"");
    }
    return Constant(*color);
}

// Null must be handled by the caller, as Codec<Ref<T>> does; here it fails. The result holds
// indices, not pointers, which are looked up in ApplyContext when the field is applied.
IdTarget DecodeRef(const JsonValue& v, DecodeContext& c) {
    const JsonValue* id = v.IsObject() && v.Members().size() == 1 ? v.Find("ref") : nullptr;
    if (!id || !id->IsString()) {
        c.Fail(v, std::string("expected a reference {\"ref\": \"<id>\"} or null, found ") +
                      JsonValue::KindName(v.GetKind()));
    }
    if (!c.ids)
        c.Fail(v, "a data asset cannot refer to scene objects");
    // Ids must be gathered before fields are decoded, or a reference to something later in the
    // file would fail here.
    auto it = c.ids->find(id->AsString());
    if (it == c.ids->end()) {
        c.Fail(v, "no object or component with id '" + Shown(id->AsString()) + "' in this file");
    }
    return it->second;
}

}  // namespace engine
