/*
 * Sends each log line to stderr, if enabled, and then to every registered sink in the order they
 * were added. Log owns the sinks; the raw pointer from AddSink serves as the handle for
 * RemoveSink, which destroys the sink. ScopedMemoryLog uses that pair to capture lines for as long
 * as it lives.
 */
#include "platform/core/Log.h"

#include <algorithm>

namespace pg {

bool Log::stderrEnabled_ = true;

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

std::vector<std::unique_ptr<LogSink>>& Log::Sinks() {
    static std::vector<std::unique_ptr<LogSink>> sinks;
    return sinks;
}

void Log::Write(LogLevel level, std::string_view line) {
    if (stderrEnabled_) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()),
                     line.data());
    }
    // A sink must not add or remove sinks from its Write, as that would invalidate this loop.
    for (auto& sink : Sinks())
        sink->Write(level, line);
}

LogSink* Log::AddSink(std::unique_ptr<LogSink> sink) {
    Sinks().push_back(std::move(sink));
    // The sink lives on the heap, so this pointer stays valid when the vector grows.
    return Sinks().back().get();
}

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(),
                               [sink](const auto& s) { return s.get() == sink; }),
                sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    stderrEnabled_ = enabled;
}
bool Log::StderrEnabled() {
    return stderrEnabled_;
}

// Appends to what the file already holds. If it cannot be opened, file_ is null and Write does
// nothing.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (!file_) return;
    std::fprintf(file_, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()),
                 line.data());
    // Flushed per line, so lines already written are not lost in the buffer if the process
    // crashes.
    std::fflush(file_);
}

void MemoryLogSink::Write(LogLevel level, std::string_view line) {
    // Stores its own copy, since the view may not outlive the call.
    entries_.push_back({level, std::string(line)});
}

// Matches whole lines only; ContainsSubstring finds text within a line.
bool MemoryLogSink::Contains(std::string_view line) const {
    return Count(line) > 0;
}

bool MemoryLogSink::ContainsSubstring(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.line.find(text) != std::string::npos; });
}

int MemoryLogSink::Count(std::string_view line) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.line == line; }));
}

std::vector<std::string> MemoryLogSink::Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : entries_)
        lines.push_back(e.line);
    return lines;
}

ScopedMemoryLog::ScopedMemoryLog()
    : sink_(static_cast<MemoryLogSink*>(Log::AddSink(std::make_unique<MemoryLogSink>()))) {}

ScopedMemoryLog::~ScopedMemoryLog() {
    Log::RemoveSink(sink_);
}

}  // namespace pg
