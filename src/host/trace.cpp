// The trace's lines.
//
// [SECTION] JSON text: numbers, strings and key order the same on every run (append, traceJson)
// [SECTION] Tree dumps: nodes' fields in the trace's key order (describeTree)
// [SECTION] Output: nowhere, standard output or a file (openTraceOutput), whole lines under a lock
// [SECTION] Events: one Recorder method a kind of line, in the order of trace.h
#include "host/trace.h"

#include "engine/node.h"
#include "engine/number_text.h"
#include "engine/scene.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace host {

// [SECTION] JSON text

namespace {

// Non-finite values become null because JSON has no text for them. A value that survives the trip
// to float and back is written as a float: 0.1f arrives here widened to 0.10000000149011612 and
// passes the test, so it goes out with a float's precision, while the double 0.1 fails the test
// and keeps a double's.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Negative zero compares equal to 0, so this assignment drops its sign.
    if (v == 0) v = 0; // no "-0"
    float f = static_cast<float>(v);
    if (static_cast<double>(f) == v)
        engine::appendShortest(out, f);
    else
        engine::appendShortest(out, v);
}

// The library does the quoting and escaping. Its replace handler puts U+FFFD where bytes are not
// valid UTF-8; the default handler would throw in the middle of a line. Valid non-ASCII text stays
// as it is, unescaped.
void appendString(std::string& out, const std::string& s) {
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes a value recursively with no whitespace, so an event stays on one line. The library's own
// dump is used for strings only, which leaves the number format to appendNumber. Object keys come
// out in insertion order, as ordered_json keeps them.
void append(std::string& out, const nlohmann::ordered_json& j) {
    using V = nlohmann::ordered_json::value_t;
    switch (j.type()) {
    case V::object: {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ',';
            first = false;
            appendString(out, it.key());
            out += ':';
            append(out, it.value());
        }
        out += '}';
        break;
    }
    case V::array: {
        out += '[';
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ',';
            append(out, j[i]);
        }
        out += ']';
        break;
    }
    case V::string:
        appendString(out, j.get_ref<const std::string&>());
        break;
    case V::number_float:
        appendNumber(out, j.get<double>());
        break;
    // The library stores signed and unsigned integers as separate types; reading each at its own
    // width keeps values above the int64_t range intact.
    case V::number_integer:
        out += std::to_string(j.get<int64_t>());
        break;
    case V::number_unsigned:
        out += std::to_string(j.get<uint64_t>());
        break;
    case V::boolean:
        out += j.get<bool>() ? "true" : "false";
        break;
    // Null ends up here, such as the root of a tree event when no scene is running.
    default:
        out += "null";
        break;
    }
}

// Copies a value into the order-keeping type. A plain json object iterates its keys sorted, so
// nested objects come out alphabetical whatever order they were filled in.
nlohmann::ordered_json ordered(const nlohmann::json& j) {
    if (j.is_object()) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (auto it = j.begin(); it != j.end(); ++it)
            o[it.key()] = ordered(it.value());
        return o;
    }
    if (j.is_array()) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& v : j)
            a.push_back(ordered(v));
        return a;
    }
    nlohmann::ordered_json o;
    switch (j.type()) {
    case nlohmann::json::value_t::string:
        o = j.get<std::string>();
        break;
    case nlohmann::json::value_t::number_float:
        o = j.get<double>();
        break;
    case nlohmann::json::value_t::number_integer:
        o = j.get<int64_t>();
        break;
    case nlohmann::json::value_t::number_unsigned:
        o = j.get<uint64_t>();
        break;
    case nlohmann::json::value_t::boolean:
        o = j.get<bool>();
        break;
    // Null needs no assignment, since a default-constructed value is already null.
    default:
        break;
    }
    return o;
}

} // namespace

std::string traceJson(const nlohmann::ordered_json& value) {
    std::string out;
    append(out, value);
    return out;
}

// [SECTION] Tree dumps

namespace {

// The order of the contract's node fields; kinds' extra fields follow alphabetically, children last.
constexpr const char* kNodeKeys[] = {"type",     "class",   "name",    "tag",    "texture",  "text",
                                     "pos",      "world",   "box",     "anchor", "size",     "scale",
                                     "rotation", "opacity", "visible", "z",      "global_z", "actions"};

} // namespace

// Builds the dump of a node and, by recursion, of its whole subtree. The node must not be null.
// describe() fills a plain sorted object, and the fields are then copied over in the wanted order,
// because the result keeps the order of insertion.
nlohmann::ordered_json describeTree(const engine::Node* node) {
    nlohmann::json fields = nlohmann::json::object();
    node->describe(fields);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A field the node did not describe is left out, not written as null.
    for (const char* k : kNodeKeys)
        if (auto it = fields.find(k); it != fields.end()) out[k] = ordered(*it);
    // The remaining fields arrive sorted. Any "children" field from describe() is skipped, as that
    // key is filled from getChildren() below.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!out.contains(it.key()) && it.key() != "children") out[it.key()] = ordered(it.value());
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto& child : node->getChildren())
        children.push_back(describeTree(child.get()));
    // Inserted after all other keys so that it is written last; a leaf gets an empty array.
    out["children"] = std::move(children);
    return out;
}

// [SECTION] Output

bool openTraceOutput(const std::string& path, std::ofstream& file, std::ostream*& out) {
    // A null stream with a true result means tracing is off, and Trace::event and flush then
    // return at once. When a path is opened, out points at the caller's file object, which must
    // outlive every use of out.
    out = nullptr;
    if (path.empty()) return true;
    if (path == "-") {
        out = &std::cout;
        return true;
    }
    // Binary mode keeps each line ending a single "\n" on every platform; an existing file is
    // emptied first.
    file.open(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    out = &file;
    return true;
}

// Builds the complete line in memory and hands it over in one write. Time is the frame count over
// 60, to three decimals: soundStop(3) at frame 90 gives {"t":1.500,"ev":"sound_stop","id":3}.
void Trace::event(const std::string& ev, const nlohmann::ordered_json& fields) {
    if (!out_) return;
    std::lock_guard lock(mutex_);
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", static_cast<double>(frames()) / 60.0);
    std::string line = "{\"t\":";
    line += t;
    line += ",\"ev\":";
    appendString(line, ev);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        line += ',';
        appendString(line, it.key());
        line += ':';
        append(line, it.value());
    }
    line += "}\n";
    if (failed_) return;
    out_->write(line.data(), static_cast<std::streamsize>(line.size()));
    check();
}

// Turns a stream error into the lasting failed_ flag and reports it once; later lines are dropped.
// Both callers hold mutex_ and have checked that out_ is set.
void Trace::check() {
    if (failed_ || *out_) return;
    failed_ = true;
    std::fprintf(stderr, "toyphone: cannot write the trace %s\n",
                 name_ == "-" ? "to standard output" : name_.c_str());
}

// Buffered output may fail only when it is pushed out, so the stream is checked again here.
// Window::close flushes before it reads failed() for the exit code.
void Trace::flush() {
    if (!out_) return;
    std::lock_guard lock(mutex_);
    if (failed_) return;
    out_->flush();
    check();
}

// [SECTION] Events

namespace {

// std::get throws if the value holds anything but a string, so javaCall must rule out int and
// float first.
std::string argText(const engine::JavaValue& v) {
    return std::get<std::string>(v);
}

} // namespace

// With no current scene the name is written as an empty string.
void Trace::scene(const std::string& op, const engine::Scene* now, size_t depth) {
    event("scene", {{"op", op}, {"scene", now ? now->sceneClassName() : ""}, {"depth", depth}});
}

// The running scene may be null and then gives a null root; the scenes in below are dereferenced
// and must not be.
void Trace::tree(const engine::Scene* running, const std::vector<engine::Scene*>& below) {
    nlohmann::ordered_json under = nlohmann::ordered_json::array();
    for (const auto* s : below)
        under.push_back(describeTree(s));
    event("tree", {{"root", running ? describeTree(running) : nlohmann::ordered_json()}, {"below", under}});
}

void Trace::sound(const std::string& file, bool loop, float volume, int id) {
    event("sound", {{"file", file}, {"loop", loop}, {"volume", volume}, {"id", id}});
}
void Trace::soundStop(int id) {
    event("sound_stop", {{"id", id}});
}
void Trace::soundStopAll() {
    event("sound_stop_all");
}
void Trace::soundPauseAll() {
    event("sound_pause_all");
}
void Trace::soundResumeAll() {
    event("sound_resume_all");
}
void Trace::soundPreload(const std::string& file) {
    event("sound_preload", {{"file", file}});
}

void Trace::javaCall(const std::string& cls, const std::string& method, const std::string& sig,
                     const std::vector<engine::JavaValue>& args, const std::optional<std::string>& result) {
    // Made an array explicitly, so a call without arguments is written as [] and not null.
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& v : args) {
        if (std::holds_alternative<int>(v))
            a.push_back(std::get<int>(v));
        else if (std::holds_alternative<float>(v))
            a.push_back(std::get<float>(v));
        else
            a.push_back(argText(v));
    }
    nlohmann::ordered_json f = {{"class", cls}, {"method", method}, {"sig", sig}, {"args", a}};
    // The key is absent when there is no result, which keeps that case distinct from an empty
    // string.
    if (result) f["result"] = *result;
    event("java", f);
}

void Trace::javaMissing(const std::string& cls, const std::string& method, const std::string& sig) {
    event("java_missing", {{"class", cls}, {"method", method}, {"sig", sig}});
}

void Trace::entry(const std::string& name, const std::string& thread) {
    event("entry", {{"name", name}, {"thread", thread}});
}

void Trace::listener(const std::string& method, const std::string& cls, const std::string& thread) {
    event("listener", {{"method", method}, {"class", cls}, {"thread", thread}});
}

// The three analytics methods share one event name and are told apart by "op".
void Trace::analyticsInit() {
    event("analytics", {{"op", "init"}});
}
void Trace::analyticsScreen(const std::string& name, const std::string& cls) {
    event("analytics", {{"op", "screen"}, {"name", name}, {"class", cls}});
}
void Trace::analyticsEvent(const std::string& name) {
    event("analytics", {{"op", "event"}, {"name", name}});
}

void Trace::settingInt(const std::string& key, int value) {
    event("setting", {{"key", key}, {"type", "int"}, {"value", value}});
}
void Trace::settingBool(const std::string& key, bool value) {
    event("setting", {{"key", key}, {"type", "bool"}, {"value", value}});
}

void Trace::vibrate(double seconds) {
    event("vibrate", {{"seconds", seconds}});
}
void Trace::log(const std::string& text) {
    event("log", {{"text", text}});
}

} // namespace host
