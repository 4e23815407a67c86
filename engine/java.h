#pragma once
// The Java call facility, simulated: the host registers the static methods the app's Java side offers
// (by class, method name and JNI signature), and the game looks them up and calls them. A lookup that
// finds nothing answers "missing" and the caller does nothing. Every lookup miss and call is traced.
// The registry may be filled or changed from another thread while the game calls into it.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

using JavaValue = std::variant<int, float, std::string>;
// nullopt is Java's null; void methods answer nullopt.
using JavaHandler = std::function<std::optional<std::string>(const std::vector<JavaValue>&)>;

// Stand-in for the platform's environment pointer and object references: only passed along.
struct JavaRef {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

struct JavaMethodInfo {
    std::string cls, method, sig;
    JavaHandler handler; // a copy, so a call needs no lock and survives re-registration
};

class Java {
  public:
    void registerStatic(const std::string& cls, const std::string& method, const std::string& sig,
                        JavaHandler handler);
    // Marks a method name missing (or present again) for every class.
    void setMissing(const std::string& method, bool missing);

    bool getStaticMethodInfo(JavaMethodInfo& out, const std::string& cls, const std::string& method,
                             const std::string& sig) const;

    template <class... A> void callStaticVoidMethod(const JavaMethodInfo& info, A&&... args) {
        call(info, {toJava(std::forward<A>(args))...}, false);
    }
    template <class... A>
    std::optional<std::string> callStaticStringMethod(const JavaMethodInfo& info, A&&... args) {
        return call(info, {toJava(std::forward<A>(args))...}, true);
    }
    // The answer's text as a decimal integer; anything else is 0.
    template <class... A> int callStaticIntMethod(const JavaMethodInfo& info, A&&... args) {
        return exactIntFromText(call(info, {toJava(std::forward<A>(args))...}, true));
    }
    // True only for the text "true" or "1".
    template <class... A> bool callStaticBooleanMethod(const JavaMethodInfo& info, A&&... args) {
        return boolFromText(call(info, {toJava(std::forward<A>(args))...}, true));
    }

    JavaRef mainActivity() const { return {1}; }
    JavaRef javaEnv() const { return {2}; }
    void deleteLocalRef(JavaRef) const {}

  private:
    static JavaValue toJava(int v) { return v; }
    static JavaValue toJava(float v) { return v; }
    static JavaValue toJava(double v) { return static_cast<float>(v); }
    static JavaValue toJava(std::string v) { return v; }
    static JavaValue toJava(const char* v) { return std::string(v ? v : ""); }
    // A Java int method hands back a whole int, so its stand-in text must be exactly one decimal int
    // (an optional minus, digits, in range) or the answer is 0: anything else is a broken Java side.
    // This differs on purpose from the looser reading the game gives a number sent as text.
    static int exactIntFromText(const std::optional<std::string>& text);
    static bool boolFromText(const std::optional<std::string>& text);

    std::optional<std::string> call(const JavaMethodInfo& info, const std::vector<JavaValue>& args,
                                    bool query);

    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, std::string>, JavaHandler> methods_;
    std::set<std::string> missing_;
};

// A Java string as game text: null and text that is not valid UTF-8 both read as "" (odd host text
// counts as empty rather than reaching the game half-decoded).
std::string stringFromJava(const std::optional<std::string>& text);

Java& java();
void setJava(Java* j); // not owned; null restores the process's own registry

} // namespace engine
