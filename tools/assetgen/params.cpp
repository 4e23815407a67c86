/*
 * Splits a comma-separated list into a key-to-text map once; the look-ups convert on demand.
 */
#include "params.h"

#include <cstdlib>
#include <sstream>

Params Params::parse(const std::string& text) {
    Params p;
    if (text.empty() || text == "-") return p;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        auto eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            p.error_ = "parameter '" + item + "' is not key=value";
            continue;
        }
        // The split is at the first '=', so "a=b=c" stores "b=c"; a repeated key keeps its last
        // value.
        p.values_[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return p;
}

double Params::number(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // The whole text must be a number: "3x" or an empty value gives the fallback.
    return (end && *end == '\0' && end != it->second.c_str()) ? v : fallback;
}

std::string Params::text(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
