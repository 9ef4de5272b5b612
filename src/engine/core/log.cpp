/*
 * Turns typed log arguments into finished lines and hands them to one process-wide spdlog logger.
 * Format collects the arguments in an fmt store, makes the line and passes it to Write, which
 * sends it to each attached sink. The console sink is there from the first use, while AddFileSink
 * and LogCapture append theirs to the same logger's list. A capture therefore sees lines from its
 * construction until its destructor takes its sink out again.
 */
#include "engine/core/log.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    // Reached only by a value outside the enumerators, which is then logged as info.
    return spdlog::level::info;
}

// Narrows spdlog's wider scale: critical also becomes Error, and trace and debug become Info.
LogLevel FromSpd(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err)
        return LogLevel::Error;
    if (level == spdlog::level::warn)
        return LogLevel::Warning;
    return LogLevel::Info;
}

// The logger and SetConsoleLevel share this one sink, so a level set here takes effect on lines
// logged afterwards.
std::shared_ptr<spdlog::sinks::sink>& ConsoleSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink = [] {
        auto s = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s->set_pattern("[%l] %v");
        return s;
    }();
    return sink;
}

spdlog::logger& Logger() {
    // Never destroyed: tasks finishing on other threads may still log during shutdown.
    static spdlog::logger* logger = [] {
        auto* l = new spdlog::logger("siren-city", ConsoleSink());
        l->set_level(spdlog::level::info);
        // Info lines may wait in a sink's buffer until a warning or error flushes them.
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

// Text goes in as a view, so the caller's characters must outlive the formatting.
void Add(fmt::dynamic_format_arg_store<fmt::format_context>& store, const LogArg& arg) {
    switch (arg.GetKind()) {
        case LogArg::Kind::Bool:
            return store.push_back(arg.AsBool());
        case LogArg::Kind::Char:
            return store.push_back(arg.AsChar());
        case LogArg::Kind::Signed:
            return store.push_back(arg.AsSigned());
        case LogArg::Kind::Unsigned:
            return store.push_back(arg.AsUnsigned());
        case LogArg::Kind::Float:
            return store.push_back(arg.AsFloat());
        case LogArg::Kind::Double:
            return store.push_back(arg.AsDouble());
        case LogArg::Kind::LongDouble:
            return store.push_back(arg.AsLongDouble());
        case LogArg::Kind::Text:
            return store.push_back(arg.AsText());
        case LogArg::Kind::CText:
            // As a view, which the store does not copy; a null pointer says so in the line.
            return store.push_back(std::string_view(arg.AsCText() ? arg.AsCText() : "(null)"));
        case LogArg::Kind::Pointer:
            return store.push_back(arg.AsPointer());
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // stand.
    Logger().log(ToSpd(level), "{}", message);
}

void Log::Format(LogLevel level, std::string_view format, std::initializer_list<LogArg> args) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.reserve(args.size(), 0);
    for (const LogArg& arg : args)
        Add(store, arg);
    std::string line;
    // For example, "{:d}" given a text throws here, and the line becomes "{:d} (this line could
    // not be formatted: ...)".
    try {
        line = fmt::vformat(fmt::string_view(format.data(), format.size()), store);
    } catch (const fmt::format_error& e) {
        // The compiler checked the fields' count, not whether each format suits its value:
        // the line still says what it was about.
        line = fmt::format("{} (this line could not be formatted: {})", format, e.what());
    }
    Write(level, line);
}

void Log::AddFileSink(const std::string& path) {
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path);
        sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        Logger().sinks().push_back(std::move(sink));
    } catch (const spdlog::spdlog_ex& e) {
        throw std::runtime_error("cannot open log file " + path + ": " + e.what());
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    // The level is set on the sink, not the logger, which would silence the file and captures too.
    ConsoleSink()->set_level(ToSpd(level));
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogLine> Lines() {
        std::lock_guard lock(mutex_);
        return _lines;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        _lines.clear();
    }

protected:
    // base_sink calls this with mutex_ already held, the same lock Lines and Clear take. The
    // payload is only a view, so its text is copied.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        _lines.push_back({FromSpd(msg.level), std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogLine> _lines;
};

LogCapture::LogCapture() : _sink(std::make_shared<Sink>()) {
    Logger().sinks().push_back(_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger().sinks();
    // Compares pointers, so other captures alive at the same time stay attached.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    return _sink->Lines();
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> texts;
    // Lines returns a copy, so moving the texts out leaves the recorded lines intact.
    for (auto& line : _sink->Lines())
        texts.push_back(std::move(line.text));
    return texts;
}

void LogCapture::Clear() {
    _sink->Clear();
}

}  // namespace engine
