#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace spdlog {
class logger;
}

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's one log. Lines go to every attached sink: standard error by default, a file when
// the app adds one, and a capture in tests.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);

    template <typename... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<A>(args)...));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<A>(args)...));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<A>(args)...));
    }

    // Appends every line to `path` (created if missing). Throws with the path on failure.
    static void AddFileSink(const std::string& path);
    // Lines below `level` are not printed on standard error (they still reach other sinks).
    static void SetConsoleLevel(LogLevel level);

    static spdlog::logger& Logger();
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
