#include "engine/java.h"

#include "engine/recorder.h"

#include <atomic>
#include <charconv>

namespace engine {

void Java::registerStatic(const std::string& cls, const std::string& method, const std::string& sig,
                          JavaHandler handler) {
    std::lock_guard lock(mutex_);
    methods_[{cls, method, sig}] = std::move(handler);
}

void Java::setMissing(const std::string& method, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missing_.insert(method);
    else
        missing_.erase(method);
}

bool Java::getStaticMethodInfo(JavaMethodInfo& out, const std::string& cls, const std::string& method,
                               const std::string& sig) const {
    {
        std::lock_guard lock(mutex_);
        auto it = methods_.find({cls, method, sig});
        if (it != methods_.end() && it->second && !missing_.count(method)) {
            out = {cls, method, sig, it->second};
            return true;
        }
    }
    recorder().javaMissing(cls, method, sig);
    return false;
}

std::optional<std::string> Java::call(const JavaMethodInfo& info, const std::vector<JavaValue>& args,
                                      bool query) {
    if (!info.handler) return std::nullopt; // never looked up successfully: nothing to call
    std::optional<std::string> result = info.handler(args);
    if (!query) result.reset(); // a void method's answer is nothing, whatever the handler said
    recorder().javaCall(info.cls, info.method, info.sig, args, result);
    return result;
}

int Java::exactIntFromText(const std::optional<std::string>& text) {
    if (!text) return 0;
    int value = 0;
    auto [end, err] = std::from_chars(text->data(), text->data() + text->size(), value);
    return err == std::errc() && end == text->data() + text->size() ? value : 0;
}

bool Java::boolFromText(const std::optional<std::string>& text) {
    return text && (*text == "true" || *text == "1");
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

Java processJava;
std::atomic<Java*> currentJava{&processJava};

} // namespace

std::string stringFromJava(const std::optional<std::string>& text) {
    if (!text || !validUtf8(*text)) return {};
    return *text;
}

Java& java() {
    return *currentJava.load(std::memory_order_acquire);
}

void setJava(Java* j) {
    currentJava.store(j ? j : &processJava, std::memory_order_release);
}

} // namespace engine
