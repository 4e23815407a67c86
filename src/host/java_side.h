#pragma once
// The app's Java side as the host simulates it: every static method the game's bridge calls,
// registered under its class, name and JNI signature. The three text queries answer what they are
// told ("NO", "NO" and "0" until then); the calls themselves do nothing here, and a window host hooks
// them to show what a parent should see.
#include "engine/java.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct JavaMethod {
    const char* cls;
    const char* method;
    const char* sig;
    bool query; // answers text
};

// Every method of the app's Java side the game may call.
const std::vector<JavaMethod>& javaMethods();

class JavaSide {
  public:
    using CallHook = std::function<void(const JavaMethod&, const std::vector<engine::JavaValue>&)>;

    // Registers every method in `java`. `onCall` (optional) is told about each call, on the caller's thread.
    void install(engine::Java& java, CallHook onCall = {});

    // What the query NAME answers from now on ("isIconLoaded", "isLoadinterstitialAd", "bannerHeight").
    void setAnswer(const std::string& query, const std::string& text);
    std::string answer(const std::string& query) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_{
        {"isIconLoaded", "NO"}, {"isLoadinterstitialAd", "NO"}, {"bannerHeight", "0"}};
};

} // namespace host
