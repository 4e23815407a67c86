// PLXNativeJNI: the native ads of the level select and the loading screen (docs/glossary.md).
#include "services/PLXNativeJNI.h"

#include "services/JavaCall.h"
#include "services/JavaClasses.h"

void PLXNativeJNI::showNativeAds() {
    bridge::callVoid(JavaClasses::NativeAd, "showNativeAds", "()V");
}
void PLXNativeJNI::hideNativeAds() {
    bridge::callVoid(JavaClasses::NativeAd, "hideNativeAds", "()V");
}
