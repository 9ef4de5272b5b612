/*
 * Parses JSON text strictly into a tree of JsonValue and gives checked access to that tree.
 * ParseJson runs a parser once: a pass over all bytes for valid UTF-8, then a recursive descent in
 * which the cursor `_p` moves only forward and each parse method leaves it just past what it
 * consumed. The first fault throws ContentError, so a caller gets the whole tree or nothing.
 * Values keep their line and column for messages raised later, when the content is decoded. The
 * accessors throw std::logic_error instead, as asking for the wrong kind is a mistake in the
 * calling code, not in the content.
 */
#include "engine/content/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "engine/core/hex.h"

#include "engine/content/content_error.h"

namespace engine {

namespace {

// Deep enough for any sensible content; shallow enough that the recursive parse and the
// recursive destruction of the tree stay far from the stack limit.
constexpr int kMaxDepth = 128;

// Objects with more members than this get a hash index for the duplicate-key check, so large
// tables do not cost quadratic time; small ones are faster with a plain scan.
constexpr std::size_t kKeyIndexFrom = 16;

constexpr const char* kEndOfFile = "unexpected end of file";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// The lead byte carries the length and the top bits, and each following byte carries six more:
// U+00E9 gives C3 A9, and U+1F600 gives F0 9F 98 80. Surrogates and values above U+10FFFF are not
// checked for here; ParseEscape rules them out before calling.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// from_chars reports both overflow and underflow as out of range. Underflow is a valid number
// whose nearest double is zero, so tell the two apart by the decimal magnitude of the token.
bool IsTinyMagnitude(const char* p, const char* end) {
    if (*p == '-')
        ++p;
    // Chosen so that the number is 0.ddd times ten to the power `magnitude`: 123 gives 3, and
    // 0.001 gives -2.
    std::int64_t magnitude = 0;
    if (*p == '0') {
        ++p;
        if (p < end && *p == '.') {
            ++p;
            while (p < end && *p == '0') {
                --magnitude;
                ++p;
            }
        }
    } else {
        while (p < end && IsDigit(*p)) {
            ++magnitude;
            ++p;
        }
    }
    // Digits after the first significant one cannot change the magnitude, so everything up to the
    // exponent is skipped.
    while (p < end && *p != 'e' && *p != 'E')
        ++p;
    if (p == end)
        return magnitude <= 0;
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::int64_t exponent = 0;
    for (; p < end; ++p) {
        // Saturate: past this the answer cannot change.
        if (exponent < 1'000'000'000)
            exponent = exponent * 10 + (*p - '0');
    }
    // 123e400 gives 403, an overflow; 0.001e-400 gives -402, an underflow. A threshold as coarse
    // as zero is enough because only tokens that from_chars found out of range get here, and those
    // lie far from it on one side or the other.
    return magnitude + (negative ? -exponent : exponent) <= 0;
}

using Members = std::vector<JsonValue::Member>;

// Hashes member indices by key, so the index survives the member vector growing.
struct KeyHash {
    // The vector object itself must stay at this address for as long as the index lives; only its
    // elements may move.
    const Members* members;
    std::size_t operator()(std::size_t i) const {
        return std::hash<std::string_view>{}((*members)[i].first);
    }
};
struct KeyEqual {
    const Members* members;
    bool operator()(std::size_t a, std::size_t b) const {
        return (*members)[a].first == (*members)[b].first;
    }
};
using KeyIndex = std::unordered_set<std::size_t, KeyHash, KeyEqual>;

}  // namespace

// Keeps views of the text and the source name, so both must outlive the parser. It serves one
// document: the cursor and line count are set up in the constructor and never rewound.
class JsonParser {
public:
    JsonParser(std::string_view text, std::string_view sourceName)
        : _begin(text.data()),
          _p(text.data()),
          _end(text.data() + text.size()),
          _lineStart(text.data()),
          _sourceName(sourceName) {
        // A byte order mark may be ignored, and some editors still write one. Columns count
        // from after it, as those editors show them.
        if (text.starts_with("\xEF\xBB\xBF")) {
            // `_begin` stays in front of the mark, so CheckEncoding passes over it too, as an
            // ordinary three-byte sequence.
            _p += 3;
            _lineStart = _p;
        }
        // `_lineStart` moves on with the parse; this copy lets Fail count again from the first
        // line.
        _firstLineStart = _lineStart;
    }

    // CheckEncoding has to come first because ParseString copies bytes without looking at their
    // encoding. A text of nothing but whitespace counts as empty.
    JsonValue Run() {
        CheckEncoding();
        SkipWhitespace();
        if (_p == _end)
            throw ContentError(std::string(_sourceName) + ": the file is empty");
        JsonValue root;
        ParseValue(root, 0);
        SkipWhitespace();
        if (_p != _end)
            FailUnexpected(_p, "unexpected text after the end of the document");
        return root;
    }

private:
    [[noreturn]] void Fail(const char* at, std::string_view what) const {
        // Positions are worked out again from the start: errors are rare, and this keeps the
        // hot path free of bookkeeping for anything but value starts.
        int line = 1;
        const char* lineStart = _firstLineStart;
        for (const char* q = lineStart; q < at; ++q) {
            if (*q == '\n') {
                ++line;
                lineStart = q + 1;
            }
        }
        std::string message(_sourceName);
        message += ':';
        message += std::to_string(line);
        message += ':';
        // Columns count bytes, not characters, so a two-byte letter such as é moves what follows
        // it by two.
        message += std::to_string(at - lineStart + 1);
        message += ": ";
        message += what;
        throw ContentError(message);
    }

    // For a byte that does not fit where it stands: name the common hand-editing slips
    // before falling back to what the grammar wanted here.
    [[noreturn]] void FailUnexpected(const char* at, std::string_view what) const {
        if (at == _end)
            Fail(at, kEndOfFile);
        // The length test keeps at[1] inside the text when '/' is the last byte.
        if (*at == '/' && _end - at >= 2 && (at[1] == '/' || at[1] == '*'))
            Fail(at, "comments are not allowed");
        Fail(at, what);
    }

    // The whole file must be clean UTF-8 with no NUL, wherever the fault sits, so this runs
    // before the grammar and the parser can then trust every byte.
    void CheckEncoding() const {
        // Plain char may be signed, and the range tests below need bytes from 0x80 up to compare
        // as large values.
        const auto* p = reinterpret_cast<const unsigned char*>(_begin);
        const auto* end = reinterpret_cast<const unsigned char*>(_end);
        constexpr std::uint64_t kLow = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        while (p < end) {
            if (end - p >= 8) {
                // memcpy reads the word at any alignment. In the test below, subtracting kLow
                // makes a zero byte borrow and set its high bit, which `~word` lets through. A
                // word that fails the test is not refused: one character is checked on its own,
                // then eight bytes are tried again from the next position.
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                // Eight ASCII bytes, none of them zero.
                if ((word & kHigh) == 0 && ((word - kLow) & ~word & kHigh) == 0) {
                    p += 8;
                    continue;
                }
            }
            const unsigned char c = *p;
            const char* at = reinterpret_cast<const char*>(p);
            if (c == 0)
                Fail(at, "NUL byte in the text");
            if (c < 0x80) {
                ++p;
                continue;
            }
            // Narrowing the second byte's range rules out overlong forms, UTF-16 surrogates
            // and code points above U+10FFFF.
            int length = 0;
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            // C0 and C1 are missing because they could only start overlong forms. After E0 the
            // second byte starts at A0, as E0 9F BF would spell U+07FF, which fits in two bytes.
            // After ED it stops at 9F, as ED A0 80 would spell the surrogate U+D800.
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
            } else if (c == 0xE0) {
                length = 3;
                low = 0xA0;
            } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
                length = 3;
            } else if (c == 0xED) {
                length = 3;
                high = 0x9F;
            } else if (c == 0xF0) {
                length = 4;
                low = 0x90;
            } else if (c >= 0xF1 && c <= 0xF3) {
                length = 4;
            } else if (c == 0xF4) {
                length = 4;
                high = 0x8F;
            } else {
                Fail(at, "invalid UTF-8");
            }
            // The length is tested first, so a sequence cut off by the end of the file fails
            // before p[1] is read.
            if (end - p < length || p[1] < low || p[1] > high)
                Fail(at, "invalid UTF-8");
            for (int k = 2; k < length; ++k) {
                if ((p[k] & 0xC0) != 0x80)
                    Fail(at, "invalid UTF-8");
            }
            p += length;
        }
    }

    void SkipWhitespace() {
        while (_p < _end) {
            const char c = *_p;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++_p;
            } else if (c == '\n') {
                // Lines are counted here and nowhere else in the forward pass. That is enough
                // because a raw newline inside a text is refused as a control character. "\r\n"
                // counts once, by its '\n'.
                ++_p;
                ++_line;
                _lineStart = _p;
            } else {
                break;
            }
        }
    }

    // `depth` counts the lists and objects around this value.
    void ParseValue(JsonValue& out, int depth) {
        if (_p == _end)
            Fail(_end, kEndOfFile);
        // Recorded before anything is consumed, so a list or object is placed at its opening
        // bracket. DecodeContext::Fail reports this line.
        out._line = _line;
        out._column = static_cast<int>(_p - _lineStart) + 1;
        const char c = *_p;
        // The root has depth 0, so 128 nested containers are parsed at depths 1 to 128, and one
        // more inside them is refused.
        if (c == '{' || c == '[') {
            // Refuse before going one level deeper, so hostile nesting never reaches the stack.
            if (depth >= kMaxDepth)
                Fail(_p, "nesting deeper than 128 levels");
            if (c == '{')
                ParseObject(out, depth + 1);
            else
                ParseArray(out, depth + 1);
        } else if (c == '"') {
            out._data.emplace<std::string>(ParseString());
        } else if (c == '-' || IsDigit(c)) {
            ParseNumber(out);
        } else if (c == '\'') {
            Fail(_p, "texts need double quotes, not single quotes");
        } else if (IsWordChar(c)) {
            ParseWord(out);
        } else {
            FailUnexpected(_p, "expected a value");
        }
    }

    // `out` must not move while its items are parsed. It is either the root or an element of a
    // scratch vector one level up, and that vector does not grow until this call returns. The list
    // is put in place first, so "[]" gives an empty list rather than null.
    void ParseArray(JsonValue& out, int depth) {
        auto& items = out._data.emplace<std::vector<JsonValue>>();
        ++_p;
        SkipWhitespace();
        if (_p < _end && *_p == ']') {
            ++_p;
            return;
        }
        std::vector<JsonValue>& scratch = _itemScratch[depth];
        scratch.clear();
        for (;;) {
            ParseValue(scratch.emplace_back(), depth);
            SkipWhitespace();
            if (_p < _end && *_p == ',') {
                // Kept so that the message points at the comma and not at the bracket. When the
                // file ends after the comma, the loop goes round and ParseValue reports the end.
                const char* comma = _p++;
                SkipWhitespace();
                if (_p < _end && *_p == ']')
                    Fail(comma, "trailing comma before ']'");
                continue;
            }
            if (_p < _end && *_p == ']') {
                ++_p;
                MoveOut(scratch, items);
                return;
            }
            FailUnexpected(_p, "expected ',' or ']' after a list item");
        }
    }

    void ParseObject(JsonValue& out, int depth) {
        auto& result = out._data.emplace<Members>();
        // Stays empty for small objects; AddKey fills it once the object is large enough.
        std::optional<KeyIndex> index;
        ++_p;
        SkipWhitespace();
        if (_p < _end && *_p == '}') {
            ++_p;
            return;
        }
        Members& members = _memberScratch[depth];
        members.clear();
        for (;;) {
            if (_p < _end && *_p == '\'')
                Fail(_p, "texts need double quotes, not single quotes");
            if (_p == _end || *_p != '"')
                FailUnexpected(_p, "expected a key in double quotes");
            const char* keyAt = _p;
            // The member goes in before its value is parsed, so a repeated key is reported ahead
            // of any fault in its value. The reference stays valid through ParseValue because
            // nested objects fill deeper entries of `_memberScratch`, never this one.
            JsonValue::Member& member = members.emplace_back(ParseString(), JsonValue());
            if (!AddKey(members, index))
                Fail(keyAt, "duplicate key \"" + member.first + "\"");
            SkipWhitespace();
            if (_p == _end || *_p != ':')
                FailUnexpected(_p, "expected ':' after a key");
            ++_p;
            SkipWhitespace();
            ParseValue(member.second, depth);
            SkipWhitespace();
            if (_p < _end && *_p == ',') {
                const char* comma = _p++;
                SkipWhitespace();
                if (_p < _end && *_p == '}')
                    Fail(comma, "trailing comma before '}'");
                continue;
            }
            if (_p < _end && *_p == '}') {
                ++_p;
                MoveOut(members, result);
                return;
            }
            FailUnexpected(_p, "expected ',' or '}' after an object member");
        }
    }

    // Children gather in a per-depth scratch vector that keeps its capacity from container to
    // container, so each finished list or object costs one exact allocation instead of a
    // series of growing ones.
    template <typename T>
    static void MoveOut(std::vector<T>& scratch, std::vector<T>& out) {
        out.reserve(scratch.size());
        std::move(scratch.begin(), scratch.end(), std::back_inserter(out));
        // The next container at this depth must find the vector empty, without the moved-from
        // elements.
        scratch.clear();
    }

    // False when the newest member's key is already taken.
    static bool AddKey(const Members& members, std::optional<KeyIndex>& index) {
        // The newest member is already in the vector, so the scan stops short of it; otherwise
        // each key would match itself.
        const std::size_t newest = members.size() - 1;
        if (index)
            return index->insert(newest).second;
        const std::string& key = members[newest].first;
        for (std::size_t i = 0; i < newest; ++i) {
            if (members[i].first == key)
                return false;
        }
        // The sixteenth member triggers the index, which takes in all sixteen keys, the newest
        // included. From the seventeenth on, the insert above both tests and records the key, so
        // no member may be added without passing through here.
        if (members.size() >= kKeyIndexFrom) {
            index.emplace(4 * kKeyIndexFrom, KeyHash{&members}, KeyEqual{&members});
            for (std::size_t i = 0; i <= newest; ++i)
                index->insert(i);
        }
        return true;
    }

    // Starts at the opening quote. Encoding was checked up front, so only the grammar is left.
    std::string ParseString() {
        // `run` marks the first byte after the quote. In the quick return below, `_p++` gives the
        // closing quote as the end of the text and then steps over it.
        const char* run = ++_p;
        SkipPlainText();
        // Most texts have no escapes: build them in one go.
        if (_p < _end && *_p == '"')
            return std::string(run, _p++);
        // Reached at an escape, a control character or the end of the file. The loop then takes
        // turns between one escape and one plain run, so "a\nb" is built as "a", a newline, then
        // "b".
        std::string out(run, _p);
        for (;;) {
            if (_p == _end)
                Fail(_end, kEndOfFile);
            if (*_p == '"') {
                ++_p;
                return out;
            }
            if (*_p != '\\')
                Fail(_p, "control character in a text");
            ParseEscape(out);
            run = _p;
            SkipPlainText();
            out.append(run, _p);
        }
    }

    void SkipPlainText() {
        // Without the cast, bytes of multi-byte characters would be negative where char is signed,
        // and would look like control characters.
        while (_p < _end && static_cast<unsigned char>(*_p) >= 0x20 && *_p != '"' && *_p != '\\')
            ++_p;
    }

    void ParseEscape(std::string& out) {
        // Remembers the backslash, so errors point at the start of the escape and not somewhere
        // within it.
        const char* escape = _p++;
        if (_p == _end)
            Fail(_end, kEndOfFile);
        switch (*_p++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t cp = ReadHex4(escape);
                // A low surrogate may only come second, and the branch below consumes it there, so
                // one found here stands alone.
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    Fail(escape, "invalid \\u escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate only means something with a low one right after it.
                    if (_end - _p < 2)
                        Fail(_end, kEndOfFile);
                    if (_p[0] != '\\' || _p[1] != 'u')
                        Fail(escape, "invalid \\u escape");
                    const char* second = _p;
                    _p += 2;
                    const std::uint32_t low = ReadHex4(second);
                    if (low < 0xDC00 || low > 0xDFFF)
                        Fail(escape, "invalid \\u escape");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. The largest pair, DBFF and DFFF, gives exactly 0x10FFFF, so
                    // the result always fits in four bytes of UTF-8.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                Fail(escape, "invalid escape sequence");
        }
    }

    // The four digits after "\u"; `escape` is where that escape's backslash is.
    std::uint32_t ReadHex4(const char* escape) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i, ++_p) {
            if (_p == _end)
                Fail(_end, kEndOfFile);
            const int digit = HexDigitValue(*_p);
            if (digit < 0)
                Fail(escape, "invalid \\u escape");
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return value;
    }

    // The grammar is walked by hand before converting because from_chars accepts more than JSON
    // does, such as the leading zeros in "007". The conversions then have to consume exactly the
    // token that was walked.
    void ParseNumber(JsonValue& out) {
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative)
            ++_p;
        if (_p < _end && *_p == '0') {
            ++_p;
            if (_p < _end && IsDigit(*_p))
                Fail(_p - 1, "leading zeros are not allowed");
        } else if (_p < _end && IsDigit(*_p)) {
            while (_p < _end && IsDigit(*_p))
                ++_p;
        } else {
            FailUnexpected(_p, "expected a digit after '-'");
        }
        // Goes by spelling, not by value: 1.0 and 1e3 both clear it, so AsInteger refuses them
        // although they are whole.
        bool whole = true;
        if (_p < _end && *_p == '.') {
            whole = false;
            ++_p;
            if (_p == _end || !IsDigit(*_p))
                FailUnexpected(_p, "expected a digit after '.'");
            while (_p < _end && IsDigit(*_p))
                ++_p;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-'))
                ++_p;
            if (_p == _end || !IsDigit(*_p))
                FailUnexpected(_p, "expected a digit in the exponent");
            while (_p < _end && IsDigit(*_p))
                ++_p;
        }

        JsonValue::Number& number = out._data.emplace<JsonValue::Number>();
        if (whole) {
            std::int64_t integer = 0;
            // A value beyond 64 bits, such as 9223372036854775808, is no error: it falls through
            // and is read as a double.
            const auto [end, ec] = std::from_chars(start, _p, integer);
            if (ec == std::errc() && end == _p) {
                number.isInteger = true;
                // An int64 has no negative zero, so "-0" keeps its sign only in `value`.
                number.integer = integer;
                // Exact: the double nearest an int64 is the double nearest its decimal text.
                number.value = (negative && integer == 0) ? -0.0 : static_cast<double>(integer);
                return;
            }
        }
        const auto [end, ec] = std::from_chars(start, _p, number.value);
        // 1e400 fails here, while 1e-400 becomes 0 and -1e-400 becomes -0.
        if (ec == std::errc::result_out_of_range) {
            if (!IsTinyMagnitude(start, _p))
                Fail(start, "number out of range");
            number.value = negative ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != _p) {
            Fail(start, "invalid number");
        }
    }

    // true, false and null; any other bare word is most likely a text missing its quotes.
    void ParseWord(JsonValue& out) {
        // The whole run of word characters is taken before comparing, so "nullable" is one unknown
        // word and not null followed by stray text.
        const char* start = _p;
        while (_p < _end && IsWordChar(*_p))
            ++_p;
        const std::string_view word(start, static_cast<std::size_t>(_p - start));
        if (word == "true" || word == "false") {
            out._data = word == "true";
            return;
        }
        if (word == "null") {
            out._data = std::monostate();
            return;
        }
        // A file cut off inside a literal, for instance one that ends in "tru", is reported as
        // ending too early instead of as an unknown word.
        if (_p == _end) {
            for (std::string_view literal : {"true", "false", "null"}) {
                if (literal.starts_with(word))
                    Fail(_end, kEndOfFile);
            }
        }
        // Keeps the message short when a long unquoted run stands where a value should be.
        constexpr std::size_t kShown = 40;
        std::string shown(word.substr(0, kShown));
        if (word.size() > kShown)
            shown += "...";
        Fail(start, "unknown word \"" + shown + "\" (texts need double quotes)");
    }

    const char* _begin;
    const char* _p;
    const char* _end;
    const char* _lineStart;
    const char* _firstLineStart;
    int _line = 1;
    std::string_view _sourceName;
    // Both are indexed by container depth, 1 to 128, hence the extra entry; entry 0 goes unused.
    // The outer vectors must not be resized during a parse, since references and the key index
    // point at their entries.
    std::vector<std::vector<JsonValue>> _itemScratch{kMaxDepth + 1};
    std::vector<Members> _memberScratch{kMaxDepth + 1};
};

namespace {

[[noreturn]] void WrongKind(const char* wanted, JsonValue::Kind actual) {
    throw std::logic_error(std::string("JsonValue: asked for ") + wanted + " but the value is " +
                           JsonValue::KindName(actual));
}

}  // namespace

// This accessor and those below test the kind before std::get, so a mismatch names both kinds
// instead of surfacing as std::bad_variant_access.
bool JsonValue::AsBool() const {
    if (!IsBool())
        WrongKind(KindName(Kind::Bool), GetKind());
    return std::get<bool>(_data);
}

// Works for each number, but an integer beyond 2^53 may come back rounded; AsInteger returns it
// exactly.
double JsonValue::AsNumber() const {
    if (!IsNumber())
        WrongKind(KindName(Kind::Number), GetKind());
    return std::get<Number>(_data).value;
}

// Being a number is not enough: callers ask IsInteger first, as the integer codec does, or risk
// the second throw.
std::int64_t JsonValue::AsInteger() const {
    if (!IsNumber())
        WrongKind("a whole number", GetKind());
    const Number& n = std::get<Number>(_data);
    if (!n.isInteger)
        throw std::logic_error(
            "JsonValue: asked for a whole number but the number has a fraction, an exponent or "
            "does not fit in 64 bits");
    return n.integer;
}

// The reference points into this value and lasts no longer than it does; the same holds for Items,
// Members and Find.
const std::string& JsonValue::AsString() const {
    if (!IsString())
        WrongKind(KindName(Kind::String), GetKind());
    return std::get<std::string>(_data);
}

const std::vector<JsonValue>& JsonValue::Items() const {
    if (!IsArray())
        WrongKind(KindName(Kind::Array), GetKind());
    return std::get<std::vector<JsonValue>>(_data);
}

const std::vector<JsonValue::Member>& JsonValue::Members() const {
    if (!IsObject())
        WrongKind(KindName(Kind::Object), GetKind());
    return std::get<std::vector<Member>>(_data);
}

// A plain scan, so the cost grows with the number of members. The parser refuses duplicate keys,
// so the first match is the only one. A value that is not an object throws through Members, which
// is why DecodeRef tests IsObject before calling.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const Member& member : Members()) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

// The wordings are made to complete a sentence, as in "expected a list, found a text" from
// FailKind.
const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "true or false";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a text";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

// Texts and keys are copied into the tree, so `text` and `sourceName` need to live only for the
// duration of the call.
JsonValue ParseJson(std::string_view text, std::string_view sourceName) {
    return JsonParser(text, sourceName).Run();
}

}  // namespace engine
