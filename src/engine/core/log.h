#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One value of a log line, held by reference until the line is made. Lines are formatted in
// log.cpp alone, so the formatting library stays out of the headers every component includes:
// a value is a bool, a character, a number, a text or an untyped pointer (cast an enumeration
// to its number, ask anything else for its text).
class LogArg {
public:
    enum class Kind : std::uint8_t {
        Bool,
        Char,
        Signed,
        Unsigned,
        Float,
        Double,
        LongDouble,
        Text,
        CText,
        Pointer
    };

    template <typename T>
    explicit LogArg(const T& value);

    Kind GetKind() const { return _kind; }
    bool AsBool() const { return _value.b; }
    char AsChar() const { return _value.c; }
    long long AsSigned() const { return _value.i; }
    unsigned long long AsUnsigned() const { return _value.u; }
    float AsFloat() const { return _value.f; }
    double AsDouble() const { return _value.d; }
    long double AsLongDouble() const { return *_value.ld; }
    std::string_view AsText() const { return {_value.text.data, _value.text.size}; }
    const char* AsCText() const { return _value.ctext; }
    const void* AsPointer() const { return _value.pointer; }

private:
    union Value {
        bool b;
        char c;
        long long i;
        unsigned long long u;
        float f;
        double d;
        const long double* ld;
        struct {
            const char* data;
            std::size_t size;
        } text;
        const char* ctext;
        const void* pointer;
    };

    Value _value;
    Kind _kind;
};

template <typename T>
LogArg::LogArg(const T& value) {
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        _kind = Kind::Bool;
        _value.b = value;
    } else if constexpr (std::is_same_v<V, char>) {
        _kind = Kind::Char;
        _value.c = value;
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) <= 8 &&
                         !std::is_same_v<V, wchar_t>) {
        _kind = Kind::Signed;
        _value.i = value;
    } else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V> && sizeof(V) <= 8 &&
                         !std::is_same_v<V, wchar_t> && !std::is_same_v<V, char8_t> &&
                         !std::is_same_v<V, char16_t> && !std::is_same_v<V, char32_t>) {
        _kind = Kind::Unsigned;
        _value.u = value;
    } else if constexpr (std::is_same_v<V, float>) {
        _kind = Kind::Float;
        _value.f = value;
    } else if constexpr (std::is_same_v<V, double>) {
        _kind = Kind::Double;
        _value.d = value;
    } else if constexpr (std::is_same_v<V, long double>) {
        _kind = Kind::LongDouble;
        _value.ld = &value;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        _kind = Kind::Text;
        _value.text = {value.data(), value.size()};
    } else if constexpr (std::is_array_v<V> &&
                         std::is_same_v<std::remove_cv_t<std::remove_extent_t<V>>, char>) {
        _kind = Kind::CText;
        _value.ctext = value;
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        _kind = Kind::CText;
        _value.ctext = value;
    } else if constexpr (std::is_same_v<V, const void*> || std::is_same_v<V, void*> ||
                         std::is_same_v<V, std::nullptr_t>) {
        _kind = Kind::Pointer;
        _value.pointer = value;
    } else {
        static_assert(sizeof(T) == 0,
                      "a log value is a bool, a character, a number, a std::string, a "
                      "std::string_view, a C string or a void pointer");
    }
}

// What can be wrong with a line's format as the code compiles.
enum class LogFormatFault : std::uint8_t {
    None,
    MoreFieldsThanArguments,
    NoSuchArgument,             // a numbered field beyond the last argument
    NumberedAndAutomaticMixed,  // "{0} {}"
    LoneClosingBrace,           // write "}}" for the character
    FieldNotClosed,             // or it names its argument other than by number
    NestedFieldNotClosed,
};

// Checks that the braces of `format` pair up and every replacement field names one of the
// `arguments`. Whether a field's format suits its value is found out as the line is made (a
// line that cannot be formatted is still written, with its format and the reason).
constexpr LogFormatFault CheckLogFormat(std::string_view format, std::size_t arguments) {
    using enum LogFormatFault;
    std::size_t next = 0;  // the argument of the next automatic field
    bool automatic = false, numbered = false;
    std::size_t i = 0;
    // From the character after a field's '{', past its argument's number if it has one.
    auto argument = [&] {
        if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            std::size_t id = 0;
            for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
                id = id * 10 + static_cast<std::size_t>(format[i] - '0');
            if (id >= arguments)
                return NoSuchArgument;
            numbered = true;
        } else {
            if (next >= arguments)
                return MoreFieldsThanArguments;
            ++next;
            automatic = true;
        }
        return automatic && numbered ? NumberedAndAutomaticMixed : None;
    };
    for (; i < format.size(); ++i) {
        if (format[i] == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                ++i;
                continue;
            }
            return LoneClosingBrace;
        }
        if (format[i] != '{')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '{') {
            ++i;
            continue;
        }
        ++i;
        if (const LogFormatFault fault = argument(); fault != None)
            return fault;
        if (i < format.size() && format[i] == ':') {
            // The field's format, which may take a width or a precision from a nested field.
            for (++i; i < format.size() && format[i] != '}'; ++i) {
                if (format[i] != '{')
                    continue;
                ++i;
                if (const LogFormatFault fault = argument(); fault != None)
                    return fault;
                if (i >= format.size() || format[i] != '}')
                    return NestedFieldNotClosed;
            }
        }
        if (i >= format.size() || format[i] != '}')
            return FieldNotClosed;
    }
    return None;
}

// Never defined nor constexpr: calling one stops the build, the fault in the compiler's message.
namespace bad_log_format {
void MoreFieldsThanArguments();
void NoSuchArgument();
void NumberedAndAutomaticMixed();
void LoneClosingBrace();
void FieldNotClosed();
void NestedFieldNotClosed();
}  // namespace bad_log_format

// The format of a line for these arguments, checked as the code compiles.
template <typename... A>
class LogFormat {
public:
    template <typename S>
    requires std::is_convertible_v<const S&, std::string_view>
    consteval LogFormat(const S& text) : _text(text) {
        switch (CheckLogFormat(_text, sizeof...(A))) {
            case LogFormatFault::None:
                break;
            case LogFormatFault::MoreFieldsThanArguments:
                bad_log_format::MoreFieldsThanArguments();
                break;
            case LogFormatFault::NoSuchArgument:
                bad_log_format::NoSuchArgument();
                break;
            case LogFormatFault::NumberedAndAutomaticMixed:
                bad_log_format::NumberedAndAutomaticMixed();
                break;
            case LogFormatFault::LoneClosingBrace:
                bad_log_format::LoneClosingBrace();
                break;
            case LogFormatFault::FieldNotClosed:
                bad_log_format::FieldNotClosed();
                break;
            case LogFormatFault::NestedFieldNotClosed:
                bad_log_format::NestedFieldNotClosed();
                break;
        }
    }
    std::string_view Text() const { return _text; }

private:
    std::string_view _text;
};

// The game's one log. Lines go to every attached sink: standard error by default, a file when
// the app adds one, and a capture in tests. Formats are those of std::format ("{}", "{0}",
// "{:.1f}", "{{").
class Log {
public:
    static void Write(LogLevel level, std::string_view message);

    template <typename... A>
    static void Info(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
        Format(LogLevel::Info, format.Text(), {LogArg(args)...});
    }
    template <typename... A>
    static void Warning(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
        Format(LogLevel::Warning, format.Text(), {LogArg(args)...});
    }
    template <typename... A>
    static void Error(LogFormat<std::type_identity_t<A>...> format, const A&... args) {
        Format(LogLevel::Error, format.Text(), {LogArg(args)...});
    }

    // Makes the line of `format` with `args` and writes it.
    static void Format(LogLevel level, std::string_view format, std::initializer_list<LogArg> args);

    // Appends every line to `path` (created if missing). Throws with the path on failure.
    static void AddFileSink(const std::string& path);
    // Lines below `level` are not printed on standard error (they still reach other sinks).
    static void SetConsoleLevel(LogLevel level);
};

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Records every line logged while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    void Clear();

    class Sink;

private:
    std::shared_ptr<Sink> _sink;
};

}  // namespace engine
