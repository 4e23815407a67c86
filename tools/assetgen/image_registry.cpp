/*
 * Keeps one process-wide table from drawer name to function and family; registrations fill it
 * during static initialisation and drawImage reads it afterwards.
 */
#include "image_registry.h"

#include <map>

namespace {
// Function-local so drawers registered from other translation units never see it unconstructed.
std::map<std::string, DrawerInfo>& drawers() {
    static std::map<std::string, DrawerInfo> table;
    return table;
}

// "art/shell.cpp" becomes "shell"; a null source gives an empty family.
std::string familyOf(const char* source) {
    std::string path = source ? source : "";
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos) path = path.substr(slash + 1);
    auto dot = path.find_last_of('.');
    if (dot != std::string::npos) path = path.substr(0, dot);
    return path;
}
} // namespace

void registerDrawer(const char* name, DrawFn fn, const char* source) {
    // A repeated name replaces the earlier entry.
    drawers()[name] = DrawerInfo{fn, familyOf(source)};
}

DrawerInfo findDrawer(const std::string& name) {
    auto it = drawers().find(name);
    return it == drawers().end() ? DrawerInfo{} : it->second;
}
