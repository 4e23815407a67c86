#pragma once
// The one calling pattern of the bridge: look the static method up (again, every time), call it if it
// exists, release the class reference. A missing method makes a call do nothing and a query answer null.
#include "engine/java.h"

#include <optional>
#include <string>

namespace bridge {

template <class... A> void callVoid(const char* cls, const char* method, const char* sig, A... args) {
    engine::JavaMethodInfo info;
    if (!engine::java().getStaticMethodInfo(info, cls, method, sig)) return;
    engine::java().callStaticVoidMethod(info, args...);
    engine::java().deleteLocalRef({});
}

// The answer as game text; null and text that is not UTF-8 come back empty.
std::string callString(const char* cls, const char* method, const char* sig);

// True only for the exact text "YES".
bool isYes(const std::string& text);
// Leading white space, an optional sign, decimal digits; stops at anything else; no digits is 0;
// values beyond the 32-bit range clamp to it. This is how the game reads a number the Java side sends
// as text (the banner height: " 90" and "90px" are 90), so it is looser on purpose than the engine's
// reading of a Java int answer, which takes only an exact whole number.
int intFromText(const std::string& text);

} // namespace bridge
