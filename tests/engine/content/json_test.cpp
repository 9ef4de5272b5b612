/*
 * Feeds short JSON texts to ParseJson and checks both sides of its contract: the exact place and
 * wording of the ContentError for a refused text, and the kinds, values, order and source
 * positions in the JsonValue tree for an accepted one. ErrorOf turns the exception into a string,
 * so a table row needs only the input and the end of the message. Nested and WideObject build the
 * inputs that are too long to write out.
 */
#include "engine/content/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {
namespace {

using namespace std::string_literals;

constexpr const char* kSource = "Mods/patrol.json";

// The message ParseJson gives for `text`, or a marker when it does not complain.
std::string ErrorOf(std::string_view text) {
    try {
        ParseJson(text, kSource);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

// Nested(2, "[", "]") gives [[0]]. The 0 is needed for objects, whose opening piece ends in a
// colon and must be followed by a value.
std::string Nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "0";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// An object with `count` distinct keys, then `extra` as one more member.
std::string WideObject(int count, const std::string& extra) {
    // Each generated member ends in a comma, so extra must hold a member. With an empty one the
    // object would end in a trailing comma, which the parser refuses.
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return text + extra + "}";
}

struct BadCase {
    const char* name;
    // A std::string because some rows contain NUL bytes. Those rows use the s suffix, without
    // which the text would end at the first NUL.
    std::string text;
    // The rows for an empty file start with a space because that message has no line and column:
    // "Mods/patrol.json: the file is empty".
    const char* message;  // after "<source>:"
};

// Places point at the culprit: a trailing comma at the comma, a bad escape at its backslash, an
// oversized number at its first character. In the object with 40 keys, ten members take 9 bytes
// and thirty take 11, so with the brace 421 bytes come before the repeated k17 at column 422. In
// 129 nested objects each layer opens with 5 bytes, so the brace that breaks the limit is at 128 *
// 5 + 1 = 641.
TEST(JsonParse, RefusesBadContentWithPlaceAndReason) {
    // Some rows pin which complaint wins. A UTF-8 sequence cut by the end is invalid UTF-8, not an
    // early end, and the 100,000 open brackets fail at the 129th, before the missing end is
    // noticed.
    const BadCase cases[] = {
        {"empty file", "", " the file is empty"},
        {"only whitespace", " \t\r\n\n  ", " the file is empty"},
        {"cut inside a list", R"({"a": [1, 2)", "1:12: unexpected end of file"},
        {"cut inside a text", R"("abc)", "1:5: unexpected end of file"},
        {"cut after a line break", "[1,\n", "2:1: unexpected end of file"},
        {"NUL followed by more text", "{}\0{\"a\": 1}"s, "1:3: NUL byte in the text"},
        {"NUL inside a text", "[\"a\0b\"]"s, "1:4: NUL byte in the text"},
        {"stray continuation byte", "[\"\x80\"]", "1:3: invalid UTF-8"},
        {"overlong two-byte form", "[\"\xC0\xAF\"]", "1:3: invalid UTF-8"},
        {"overlong three-byte form", "[\"\xE0\x80\xAF\"]", "1:3: invalid UTF-8"},
        {"surrogate encoded in UTF-8", "[\"\xED\xA0\x80\"]", "1:3: invalid UTF-8"},
        {"above U+10FFFF", "[\"\xF4\x90\x80\x80\"]", "1:3: invalid UTF-8"},
        {"sequence cut by the end", "[\"\xE2\x82", "1:3: invalid UTF-8"},
        {"bad byte after the document", "{}\n \xFF", "2:2: invalid UTF-8"},
        {"duplicate key", "{\"hp\": 1,\n  \"hp\": 2}", "2:3: duplicate key \"hp\""},
        {"duplicate key in a wide object", WideObject(40, R"("k17": 0)"),
         "1:422: duplicate key \"k17\""},
        {"129 nested lists", Nested(129, "[", "]"), "1:129: nesting deeper than 128 levels"},
        {"129 nested objects", Nested(129, R"({"a":)", "}"),
         "1:641: nesting deeper than 128 levels"},
        {"100,000 nested lists", std::string(100'000, '['),
         "1:129: nesting deeper than 128 levels"},
        {"text after the value", "{} x", "1:4: unexpected text after the end of the document"},
        {"second value", "1 2", "1:3: unexpected text after the end of the document"},
        {"missing comma in an object", R"({"a": 1 "b": 2})",
         "1:9: expected ',' or '}' after an object member"},
        {"missing comma in a list", "[1 2]", "1:4: expected ',' or ']' after a list item"},
        {"column counts bytes", "[\"\xC3\xA9\" x]", "1:7: expected ',' or ']' after a list item"},
        {"column counts a tab as one", "\t[1 2]", "1:5: expected ',' or ']' after a list item"},
        {"columns start after a byte order mark", "\xEF\xBB\xBF[1 2]",
         "1:4: expected ',' or ']' after a list item"},
        {"double comma", "[1,,2]", "1:4: expected a value"},
        {"member without a value", R"({"a": })", "1:7: expected a value"},
        {"missing colon", R"({"a" 1})", "1:6: expected ':' after a key"},
        {"unquoted key", "{a: 1}", "1:2: expected a key in double quotes"},
        {"trailing comma in an object", "{\"a\": 1,\n}", "1:8: trailing comma before '}'"},
        {"trailing comma in a list", "[1, 2, ]", "1:6: trailing comma before ']'"},
        {"line comment", "{\"a\": 1 // speed\n}", "1:9: comments are not allowed"},
        {"block comment", "/* x */ {}", "1:1: comments are not allowed"},
        {"single quotes", "{'a': 1}", "1:2: texts need double quotes, not single quotes"},
        {"bare word", R"({"name": Bob})", "1:10: unknown word \"Bob\" (texts need double quotes)"},
        {"NaN", "[NaN]", "1:2: unknown word \"NaN\" (texts need double quotes)"},
        {"minus Infinity", "[-Infinity]", "1:3: expected a digit after '-'"},
        {"unknown escape", R"("C:\Users")", "1:4: invalid escape sequence"},
        {"raw tab in a text", "[\"a\tb\"]", "1:4: control character in a text"},
        {"unclosed text at a line end", "{\"name\": \"Bob\n}", "1:14: control character in a text"},
        {"non-hex \\u digit", R"("\u12G4")", "1:2: invalid \\u escape"},
        {"lone high surrogate", R"(["ab\uD83D"])", "1:5: invalid \\u escape"},
        {"high surrogate then a non-low one", R"("\uD83D\u0041")", "1:2: invalid \\u escape"},
        {"high surrogate then another escape", R"("\uD83D\n")", "1:2: invalid \\u escape"},
        {"lone low surrogate", R"("\uDE93")", "1:2: invalid \\u escape"},
        {"huge number", "[-1e999]", "1:2: number out of range"},
        {"leading zero", "[01]", "1:2: leading zeros are not allowed"},
        {"negative leading zero", "-00", "1:2: leading zeros are not allowed"},
        {"no digit after the point", "[1.]", "1:4: expected a digit after '.'"},
        {"no digit in the exponent", "[1e+]", "1:5: expected a digit in the exponent"},
        {"no digit before the point", "[.5]", "1:2: expected a value"},
        {"plus sign", "[+1]", "1:2: expected a value"},
        {"error on line 3", "{\n  \"name\": \"Patrol\",\n  \"speed\": 01\n}",
         "3:12: leading zeros are not allowed"},
        {"error on line 3 with CRLF", "{\r\n  \"name\": \"Patrol\",\r\n  \"speed\": 01\r\n}",
         "3:12: leading zeros are not allowed"},
    };
    for (const BadCase& c : cases)
        EXPECT_EQ(ErrorOf(c.text), std::string(kSource) + ":" + c.message) << c.name;
}

// Callers hand over views into larger buffers: nothing past the view may be read.
TEST(JsonParse, ReadsNothingPastTheGivenText) {
    // Each buffer is a complete document and length cuts it short. A parser that peeked behind the
    // view could read 23 for the 2 in the first row and give another message.
    const struct {
        std::string buffer;
        std::size_t length;
        const char* message;
    } cases[] = {
        {"[1, 23]", 5, "1:6: unexpected end of file"},
        {"[true]", 4, "1:5: unexpected end of file"},
        {"[\"\xE2\x82\xAC\"]", 4, "1:3: invalid UTF-8"},
        {"{\"a\": \"\\u0041\"}", 11, "1:12: unexpected end of file"},
    };
    for (const auto& c : cases) {
        // substr on a string_view only narrows the view. On the std::string it would make a copy
        // that ends at the cut, and the test would prove nothing.
        EXPECT_EQ(ErrorOf(std::string_view(c.buffer).substr(0, c.length)),
                  std::string(kSource) + ":" + c.message)
            << c.buffer;
    }
}

// Cutting a document anywhere is always reported as the end of the file, at the cut.
TEST(JsonParse, EveryCutIsReportedAsTheEndOfTheFile) {
    // The escapes stay as written in a raw string, so the document is ASCII on one line. Every cut
    // therefore ends at column length + 1, and none can split a UTF-8 sequence, which would be
    // reported as invalid UTF-8. As the outermost value is an object, no shorter piece is
    // complete.
    const std::string document =
        R"({"unit": "car\n\u00e9\uD83D\uDE93", "speed": -12.5e+3, "ok": [true, false, null], )"
        R"("n": {"x": 0}})";
    ASSERT_EQ(ErrorOf(document), "(no error)");
    // Starts at 1 because an empty text has its own message without a place.
    for (std::size_t length = 1; length < document.size(); ++length) {
        const std::string cut = document.substr(0, length);
        EXPECT_EQ(ErrorOf(cut), std::string(kSource) + ":1:" + std::to_string(length + 1) +
                                    ": unexpected end of file")
            << cut;
    }
}

TEST(JsonParse, ReadsEveryKind) {
    const JsonValue doc =
        ParseJson(R"({"zeta": null, "yes": true, "no": false, "count": -42, "rate": 2.5,)"
                  R"( "name": "Unit 7", "list": [1, "x", []], "inner": {"a": {}}})",
                  kSource);
    ASSERT_TRUE(doc.IsObject());

    std::vector<std::string> keys;
    for (const JsonValue::Member& m : doc.Members())
        keys.push_back(m.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "yes", "no", "count", "rate", "name", "list",
                                              "inner"}));

    EXPECT_TRUE(doc.Find("zeta")->IsNull());
    EXPECT_TRUE(doc.Find("yes")->AsBool());
    EXPECT_FALSE(doc.Find("no")->AsBool());
    EXPECT_EQ(doc.Find("count")->AsInteger(), -42);
    EXPECT_EQ(doc.Find("rate")->AsNumber(), 2.5);
    EXPECT_EQ(doc.Find("name")->AsString(), "Unit 7");

    const std::vector<JsonValue>& list = doc.Find("list")->Items();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].AsInteger(), 1);
    EXPECT_EQ(list[1].AsString(), "x");
    EXPECT_TRUE(list[2].IsArray());
    EXPECT_TRUE(list[2].Items().empty());

    const JsonValue* inner = doc.Find("inner");
    ASSERT_TRUE(inner->IsObject());
    EXPECT_TRUE(inner->Find("a")->Members().empty());

    // An absent key gives a null pointer, not an exception, and lookup is case-sensitive.
    EXPECT_EQ(doc.Find("missing"), nullptr);
    EXPECT_EQ(doc.Find("Zeta"), nullptr);
    EXPECT_EQ(inner->Find("zeta"), nullptr);  // only this object's own members count

    // A document may be any single value, with white space around it or a byte order mark in
    // front.
    for (const char* text : {" 42 ", "\"alone\"", "null", "\xEF\xBB\xBF[]"})
        EXPECT_NO_THROW(ParseJson(text, kSource)) << text;
}

TEST(JsonParse, KeysRepeatOnlyAcrossObjects) {
    const JsonValue doc = ParseJson(R"([{"a": 1}, {"a": 2, "b": {"a": 3}}])", kSource);
    EXPECT_EQ(doc.Items()[1].Find("b")->Find("a")->AsInteger(), 3);

    const JsonValue wide = ParseJson(WideObject(300, R"("last": true)"), kSource);
    EXPECT_EQ(wide.Members().size(), 301u);
    EXPECT_EQ(wide.Find("k299")->AsInteger(), 299);
    EXPECT_TRUE(wide.Find("last")->AsBool());
}

// A surrogate pair joins into one code point: D83D and DE93 give 0x10000 + 0x3D * 0x400 + 0x293 =
// 0x1F693, stored as the bytes F0 9F 9A 93. DBFF with DFFF reaches the highest one, 0x10FFFF.
TEST(JsonParse, DecodesEscapes) {
    const struct {
        const char* text;
        std::string decoded;
    } cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\uD83D\uDE93 and \ud83d\ude93")", "\xF0\x9F\x9A\x93 and \xF0\x9F\x9A\x93"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {"\"caf\xC3\xA9 \xF0\x9F\x9A\x93\"", "caf\xC3\xA9 \xF0\x9F\x9A\x93"},
        {R"("a\u0000b")", "a\0b"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseJson(c.text, kSource).AsString(), c.decoded) << c.text;
}

// A number is an integer by how it is written, not by its value: 3 is, 3.0 and 1e2 are not. It
// must also fit std::int64_t, so 9223372036854775808, one past the maximum, is kept only as a
// double. 9007199254740993 is 2^53 + 1, which AsInteger keeps and AsNumber has to round. 1e-400
// quietly becomes 0, while a number too large is refused.
TEST(JsonParse, KeepsWholeNumbersExact) {
    const struct {
        const char* text;
        bool isInteger;
        std::int64_t integer;
        double number;
    } cases[] = {
        {"3", true, 3, 3.0},
        {"-0", true, 0, -0.0},
        {"3.0", false, 0, 3.0},
        {"1e2", false, 0, 100.0},
        {"-1.5E+3", false, 0, -1500.0},
        {"0.1", false, 0, 0.1},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max(),
         9.2233720368547758e18},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min(),
         -9.2233720368547758e18},
        {"9223372036854775808", false, 0, 9.2233720368547758e18},
        {"9007199254740993", true, 9007199254740993, 9007199254740992.0},
        {"1e-400", false, 0, 0.0},
    };
    for (const auto& c : cases) {
        const JsonValue v = ParseJson(c.text, kSource);
        ASSERT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(v.IsInteger(), c.isInteger) << c.text;
        if (c.isInteger)
            EXPECT_EQ(v.AsInteger(), c.integer) << c.text;
        else
            EXPECT_THROW(v.AsInteger(), std::logic_error) << c.text;
        EXPECT_EQ(v.AsNumber(), c.number) << c.text;
        // == treats -0.0 and 0.0 as equal, so the sign is checked apart. The text -0 is the
        // integer 0 but the number -0.0.
        EXPECT_EQ(std::signbit(v.AsNumber()), std::signbit(c.number)) << c.text;
    }
}

TEST(JsonParse, RemembersWhereEachValueStarts) {
    const JsonValue doc =
        ParseJson("{\r\n  \"a\": [10,\n\t\"\xC3\xA9\", 7],\n  \"b\": {}\n}", kSource);
    EXPECT_EQ(doc.Line(), 1);
    EXPECT_EQ(doc.Column(), 1);
    const JsonValue& a = *doc.Find("a");
    EXPECT_EQ(a.Line(), 2);
    EXPECT_EQ(a.Column(), 8);
    const auto& items = a.Items();
    EXPECT_EQ(items[0].Line(), 2);
    EXPECT_EQ(items[0].Column(), 9);
    EXPECT_EQ(items[1].Line(), 3);
    EXPECT_EQ(items[1].Column(), 2);
    EXPECT_EQ(items[2].Line(), 3);
    EXPECT_EQ(items[2].Column(), 8);  // columns are bytes: the two-byte letter counts twice
    EXPECT_EQ(doc.Find("b")->Line(), 4);
    EXPECT_EQ(doc.Find("b")->Column(), 8);
}

TEST(JsonParse, AcceptsNestingUpToTheLimit) {
    const JsonValue doc = ParseJson(Nested(128, "[", "]"), kSource);
    const JsonValue* v = &doc;
    // Counts the lists only; the 0 inside the 128th does not add a level.
    int depth = 0;
    while (v->IsArray()) {
        ASSERT_EQ(v->Items().size(), 1u);
        v = &v->Items()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 128);
    EXPECT_EQ(v->AsInteger(), 0);

    EXPECT_NO_THROW(ParseJson(Nested(128, R"({"a":)", "}"), kSource));
}

TEST(JsonValue, WrongKindIsACallerBug) {
    const JsonValue doc = ParseJson(R"({"n": 3.5, "s": "x", "l": []})", kSource);
    const JsonValue& n = *doc.Find("n");
    const JsonValue& s = *doc.Find("s");
    const JsonValue& l = *doc.Find("l");
    EXPECT_THROW(n.AsString(), std::logic_error);
    EXPECT_THROW(n.AsBool(), std::logic_error);
    EXPECT_THROW(s.AsNumber(), std::logic_error);
    EXPECT_THROW(s.AsInteger(), std::logic_error);
    EXPECT_THROW(l.Members(), std::logic_error);
    // Find on a value that isn't an object throws too; null is kept for an object without the key.
    EXPECT_THROW(l.Find("n"), std::logic_error);
    EXPECT_THROW(doc.Items(), std::logic_error);
    // The thrown message names both kinds in the players' words.
    try {
        s.AsNumber();
        ADD_FAILURE() << "AsNumber on a text did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("a number"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("a text"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
