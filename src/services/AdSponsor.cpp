// AdSponsor: the rating prompt, the app-open action and the sponsor video (docs/glossary.md).
#include "services/AdSponsor.h"

#include "services/JavaCall.h"
#include "services/JavaClasses.h"

void AdSponsor::RateGame() {
    bridge::callVoid(JavaClasses::MainActivity, "Review_Popup", "()V");
}
void AdSponsor::AppOpenMethod() {
    bridge::callVoid(JavaClasses::MainActivity, "AppOpenMethod", "()V");
}
void AdSponsor::showVideoSponsorAds() {
    bridge::callVoid(JavaClasses::MainActivity, "showVideoSponsorAdsMethod", "()V");
}
