/*
 * Passes each analytics call straight on to recorder() and keeps no state.
 */
#include "engine/analytics.h"

#include "engine/recorder.h"

namespace engine {

std::unique_ptr<AnalyticsApp> AnalyticsApp::create(JavaRef env, JavaRef activity) {
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<AnalyticsApp>(new AnalyticsApp(env, activity));
}

void Analytics::initialize(const AnalyticsApp&) {
    // The app object is not read; just the call is reported.
    recorder().analyticsInit();
}

void Analytics::setCurrentScreen(const std::string& name, const std::string& cls) {
    recorder().analyticsScreen(name, cls);
}

void Analytics::logEvent(const std::string& name) {
    recorder().analyticsEvent(name);
}

} // namespace engine
