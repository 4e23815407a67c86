#pragma once
// The analytics client: the game creates the client application object from the Java environment and
// the main activity, initialises analytics with it, and then names screens and logs events. Everything
// goes to recorder(); the host decides where it ends up.
#include "engine/java.h"

#include <memory>
#include <string>

namespace engine {

class AnalyticsApp {
  public:
    static std::unique_ptr<AnalyticsApp> create(JavaRef env, JavaRef activity);
    JavaRef env() const { return env_; }
    JavaRef activity() const { return activity_; }

  private:
    AnalyticsApp(JavaRef env, JavaRef activity) : env_(env), activity_(activity) {}
    JavaRef env_, activity_;
};

struct Analytics {
    static void initialize(const AnalyticsApp& app);
    static void setCurrentScreen(const std::string& name, const std::string& cls);
    static void logEvent(const std::string& name);
};

} // namespace engine
