/*
 * Answers the game's Java calls from one static table. install registers a lambda for each row;
 * the lambda runs the hook and then, for a query, looks the text up in a map guarded by a mutex.
 * Since the lookup happens at call time, setAnswer works before and after install.
 */
#include "host/java_side.h"

#include "services/JavaClasses.h"

namespace host {

const std::vector<JavaMethod>& javaMethods() {
    using namespace JavaClasses;
    static const std::vector<JavaMethod> methods = {
        {AdBridge, "isIconLoaded", "()Ljava/lang/String;", true},
        {AdBridge, "isLoadinterstitialAd", "()Ljava/lang/String;", true},
        {AdBridge, "bannerHeight", "()Ljava/lang/String;", true},
        {AdBridge, "ShowAlertAD", "()V", false},
        {AdBridge, "moreApps", "()V", false},
        {AdBridge, "RewardVideoAD", "()V", false},
        {AdBridge, "bannerAdTop", "()V", false},
        {AdBridge, "hideBanner", "()V", false},
        {AdBridge, "interstitialAd", "()V", false},
        {AdBridge, "showRectangleBanner", "(I)V", false},
        {AdBridge, "rectangleBannerHide", "()V", false},
        {AdBridge, "showIconAd", "(IIII)V", false},
        {MainActivity, "Review_Popup", "()V", false},
        {MainActivity, "AppOpenMethod", "()V", false},
        {MainActivity, "showVideoSponsorAdsMethod", "()V", false},
        {NativeAd, "showNativeAds", "()V", false},
        {NativeAd, "hideNativeAds", "()V", false},
    };
    return methods;
}

void JavaSide::install(engine::Java& java, CallHook onCall) {
    for (const JavaMethod& m : javaMethods()) {
        // The lambda holds this, so the JavaSide must outlive its registrations. The row and the
        // hook are copied into it.
        java.registerStatic(
            m.cls, m.method, m.sig,
            [this, m, onCall](const std::vector<engine::JavaValue>& args) -> std::optional<std::string> {
                // The hook runs outside the lock and before the lookup, so it may call setAnswer
                // and change this very answer.
                if (onCall) onCall(m, args);
                if (!m.query) return std::nullopt;
                return answer(m.method);
            });
    }
}

void JavaSide::setAnswer(const std::string& query, const std::string& text) {
    std::lock_guard lock(mutex_);
    answers_[query] = text;
}

std::string JavaSide::answer(const std::string& query) const {
    std::lock_guard lock(mutex_);
    // An unknown name gives an empty string.
    auto it = answers_.find(query);
    return it == answers_.end() ? std::string() : it->second;
}

} // namespace host
