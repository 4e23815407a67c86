#pragma once
// The Java classes the game's bridge calls and the host's Java side answers, in the platform's slash
// notation. Both sides include this header so the names can never drift apart.

namespace JavaClasses {

// The app's main activity (rating prompt, app-open action, sponsor video).
inline constexpr const char* MainActivity = "com/toyphone/app/AppActivity";
// The native-ad class in the app's main package.
inline constexpr const char* NativeAd = "com/toyphone/app/PlexADNative";
// The ad SDK's engine bridge (banner, interstitial, rectangle, icon, overlay, rewarded, more apps).
inline constexpr const char* AdBridge = "com/sdk/plexad/PlexADBridge";
// The ad SDK's rewarded-ad class; it calls the three native entry points
// Java_com_sdk_plexad_PlexADReward_<method>.
inline constexpr const char* RewardAd = "com/sdk/plexad/PlexADReward";

} // namespace JavaClasses
