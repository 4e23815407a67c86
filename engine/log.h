#pragma once
// Two kinds of text leave the engine: the game's own debug-log lines (traced, and echoed to stderr
// when verbose) and engine diagnostics such as a missing asset (stderr only, each message once, so a
// missing file looked up every frame does not flood the terminal).
#include <string_view>

namespace engine {

void log(std::string_view text);
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void warn(std::string_view text);
void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Echo the game's log lines to stderr (off by default; the trace has them anyway).
void setVerboseLog(bool on);

} // namespace engine
