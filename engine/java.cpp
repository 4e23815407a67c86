/*
 * Keeps the registry of callable static methods, runs their handlers and records the outcome. A
 * lookup copies the handler into a JavaMethodInfo under the lock, and call() then works from that
 * copy alone. java() returns the registry in use, which setJava() can swap.
 */
#include "engine/java.h"

#include "engine/recorder.h"
#include "engine/text.h"

#include <atomic>
#include <charconv>

namespace engine {

void Java::registerStatic(const std::string& cls, const std::string& method, const std::string& sig,
                          JavaHandler handler) {
    std::lock_guard lock(mutex_);
    // Registering the same key again replaces the handler, but infos already looked up keep the
    // old one.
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
        // An empty handler counts as missing. On a miss, out is left unchanged.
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
    // Runs without the lock, so a handler may itself register or look up methods.
    std::optional<std::string> result = info.handler(args);
    if (!query) result.reset(); // a void method's answer is nothing, whatever the handler said
    recorder().javaCall(info.cls, info.method, info.sig, args, result);
    return result;
}

int Java::exactIntFromText(const std::optional<std::string>& text) {
    if (!text) return 0;
    int value = 0;
    auto [end, err] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be consumed: "42" gives 42, while "42x", "+42" and "99999999999" give 0.
    return err == std::errc() && end == text->data() + text->size() ? value : 0;
}

bool Java::boolFromText(const std::optional<std::string>& text) {
    return text && (*text == "true" || *text == "1");
}

namespace {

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
    // The release store pairs with the acquire load in java(), so a thread that sees the new
    // pointer also sees the registry as set up before the swap.
    currentJava.store(j ? j : &processJava, std::memory_order_release);
}

} // namespace engine
