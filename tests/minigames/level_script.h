#pragma once
// Helpers for replay tests of one level: the script lines that open a level (from a fresh start
// through the title and level select screens, or from the phone call's exit pop-up), a seeded
// generator for hammering scripts, and searches of a dumped tree by predicate.
//
//   auto r = replay::run(levelscript::open(3) + "wait 1\ndump\n", {.seed = 1});
//   auto game = levelscript::gameLayer(r.last("tree"), "HeartConnect");
//   auto stickers = levelscript::withTexture(*game, "HCV_sticker.png");
#include "support/replay.h"

#include <functional>
#include <string>
#include <vector>

namespace levelscript {

// A tap on level n's card on a fresh level select, and one frame: the level's scene then runs. Levels
// 1 to 6 are tapped as the list comes to rest at its top (at 11.017 s the scene runs); for 7 to 12 the
// list is dragged to the bottom first (the scene runs at 14.317 s). `before` goes ahead of the launch
// (Java answers, stored settings).
inline std::string open(int level, const std::string& before = "") {
    std::string script = "java isLoadinterstitialAd YES\n" + before +
                         "launch\nwait 8.5\ntap-node texture=MS_Play_Button.png\nwait 2.5\n";
    if (level > 6) script += "drag 380 100 380 900 0.3\nwait 3\n";
    return script + "tap-node Button tag=" + std::to_string(level) + "\nframe\n";
}

// Opens the pretend phone call first and then `level` from the exit pop-up's strip, where the stored
// counters put it first: the level opens after a game that set an exit event.
inline std::string afterPhoneCall(int level) {
    std::string store;
    for (int n = 1; n <= 12; ++n)
        if (n != level) store += "store int LevelPlay" + std::to_string(n) + " 3\n";
    return "java isLoadinterstitialAd YES\n" + store +
           "launch\nwait 8.5\n"
           "tap-node texture=MS_Play_Button.png\nwait 2.5\n"
           "tap-node Button tag=1\nwait 1\n"
           "key back\nwait 1\n"
           "tap-node Button tag=" +
           std::to_string(level) + "\nframe\n";
}

// The small seeded generator the hammering scripts draw from: a whole number in [lo, hi], the same
// sequence for the same seed on every machine.
struct ScriptRandom {
    unsigned state;
    int operator()(int lo, int hi) {
        state = state * 1103515245u + 12345u;
        return lo + int((state >> 8) % unsigned(hi - lo + 1));
    }
};

using Json = nlohmann::json;

inline void collect(const Json& node, const std::function<bool(const Json&)>& pred,
                    std::vector<const Json*>& out) {
    if (pred(node)) out.push_back(&node);
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& child : *kids)
            collect(child, pred, out);
}

// Nodes below `node` (itself included) in draw order.
inline std::vector<const Json*> all(const Json& node, const std::function<bool(const Json&)>& pred) {
    std::vector<const Json*> out;
    collect(node, pred, out);
    return out;
}

inline std::vector<const Json*> withTexture(const Json& node, const std::string& texture) {
    return all(node, [&](const Json& n) { return n.value("texture", "") == texture; });
}

inline std::vector<const Json*> ofType(const Json& node, const std::string& type) {
    return all(node, [&](const Json& n) { return n.value("type", "") == type; });
}

// The game layer of class `cls` in a tree event, or null.
inline const Json* gameLayer(const Json& tree, const std::string& cls) {
    if (!tree.is_object() || !tree.contains("root")) return nullptr;
    return replay::findNode(tree["root"], {{"class", cls}});
}

inline size_t nodeCount(const Json& node) {
    return all(node, [](const Json&) { return true; }).size();
}

// Times of the sound events playing `file`, in order.
inline std::vector<double> soundTimes(const replay::Result& r, const std::string& file) {
    std::vector<double> out;
    for (const auto& e : r.events)
        if (e.value("ev", "") == "sound" && e.value("file", "") == file) out.push_back(e["t"].get<double>());
    return out;
}

} // namespace levelscript
