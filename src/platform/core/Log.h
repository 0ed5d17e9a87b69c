#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// A destination for log lines. Sinks are owned by Log and receive every line in order.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// One line per message. The game writes plain text lines and carries on; tests read them
// back through a MemoryLogSink.
class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    static LogSink* AddSink(std::unique_ptr<LogSink> sink);
    static void RemoveSink(LogSink* sink);
    // Stderr is on by default; headless tests switch it off to keep their output readable.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();

private:
    static std::vector<std::unique_ptr<LogSink>>& Sinks();
    static bool stderrEnabled_;
};

class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

private:
    std::FILE* file_ = nullptr;
};

class MemoryLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
    };
    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Contains(std::string_view line) const;
    bool ContainsSubstring(std::string_view text) const;
    int Count(std::string_view line) const;
    std::vector<std::string> Lines() const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

// Adds a memory sink for the lifetime of the guard: the usual way a test listens to the log.
class ScopedMemoryLog {
public:
    ScopedMemoryLog();
    ~ScopedMemoryLog();
    ScopedMemoryLog(const ScopedMemoryLog&) = delete;
    ScopedMemoryLog& operator=(const ScopedMemoryLog&) = delete;
    MemoryLogSink& operator*() { return *sink_; }
    MemoryLogSink* operator->() { return sink_; }

private:
    MemoryLogSink* sink_;
};

}  // namespace pg
