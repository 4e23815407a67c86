/*
 * Turns the top-level dictionary of an XML property list into a flat map of numbers, strings and
 * booleans. Both entry points parse into a local pugixml document and hand it to fromDocument,
 * which copies the values out, so a Plist outlives the document. A file that cannot be read or
 * parsed gives nullopt and a message, while a single bad value is just dropped.
 */
#include "engine/plist.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

std::optional<Plist> fromDocument(pugi::xml_document& doc, pugi::xml_parse_result res, std::string& error);

bool toNumber(const char* text, double& out) {
    char* end = nullptr;
    while (*text == ' ' || *text == '\n' || *text == '\t' || *text == '\r')
        ++text;
    out = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')
        ++end;
    // Text left after the number fails it, so "12 " passes and "12px" does not. strtod also
    // accepts "inf" and "nan", which the finite check turns away.
    return *end == '\0' && std::isfinite(out);
}

} // namespace

std::optional<Plist> Plist::load(const std::string& path, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_file(path.c_str());
    // Other failures, such as broken XML, go on to fromDocument, which words them with an offset.
    if (res.status == pugi::status_file_not_found || res.status == pugi::status_io_error) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return fromDocument(doc, res, error);
}

std::optional<Plist> Plist::parse(const std::string& xml, std::string& error) {
    pugi::xml_document doc;
    return fromDocument(doc, doc.load_buffer(xml.data(), xml.size()), error);
}

double Plist::number(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A stored boolean matches neither this test nor the string one below, so it gives the
    // fallback.
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    double v;
    if (auto* s = std::get_if<std::string>(&it->second); s && toNumber(s->c_str(), v)) return v;
    return fallback;
}

std::string Plist::string(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

namespace {

std::optional<Plist> fromDocument(pugi::xml_document& doc, pugi::xml_parse_result res, std::string& error) {
    if (!res) {
        error =
            std::string("malformed XML: ") + res.description() + " at offset " + std::to_string(res.offset);
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A bare <dict> root without the <plist> wrapper is accepted too.
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <plist><dict> in the file";
        return std::nullopt;
    }
    Plist out;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node n : dict.children()) {
        if (n.type() != pugi::node_element) continue;
        const char* name = n.name();
        if (std::strcmp(name, "key") == 0) {
            key = n.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue; // a value without a key is skipped
        // Any element uses up the key, even a kind not stored here such as <array>, so the next
        // value cannot be filed under a stale key.
        haveKey = false;
        double v;
        if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
            // An unreadable number stores nothing, so number() later gives its caller's fallback.
            // When a key repeats, the last value stored wins.
            if (toNumber(n.child_value(), v)) out.set(key, v);
        } else if (std::strcmp(name, "string") == 0) {
            out.set(key, std::string(n.child_value()));
        } else if (std::strcmp(name, "true") == 0) {
            out.set(key, true);
        } else if (std::strcmp(name, "false") == 0) {
            out.set(key, false);
        }
    }
    return out;
}

} // namespace

} // namespace engine
