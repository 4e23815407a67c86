#include "engine/log.h"

#include "engine/recorder.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace engine {

namespace {

std::atomic<bool> verbose{false};

std::string vformat(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, again);
    va_end(again);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

} // namespace

void setVerboseLog(bool on) {
    verbose = on;
}

void log(std::string_view text) {
    if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    recorder().log(std::string(text));
}

void logf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    log(text);
}

void warn(std::string_view text) {
    // The messages already shown are remembered up to a limit, so files full of distinct broken
    // names cannot grow the set without end; past it, one last line says that the rest are dropped.
    constexpr size_t kMaxRemembered = 1000;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    static bool full = false;
    {
        std::lock_guard lock(mutex);
        if (full || seen.contains(text)) return;
        if (seen.size() == kMaxRemembered) {
            full = true;
            std::fprintf(stderr, "toyphone: too many different warnings; no more are shown\n");
            return;
        }
        seen.emplace(text);
    }
    std::fprintf(stderr, "toyphone: %.*s\n", static_cast<int>(text.size()), text.data());
}

void warnf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    warn(text);
}

} // namespace engine
