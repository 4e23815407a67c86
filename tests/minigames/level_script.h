#pragma once
// Helpers for replay tests of one level: the script lines that open a level from a fresh start
// through the title and level select screens, and searches of a dumped tree by predicate.
//
//   auto r = replay::run(levelscript::open(3) + "wait 1\ndump\n", {.seed = 1});
//   auto game = levelscript::gameLayer(r.last("tree"), "HeartConnect");
//   auto stickers = levelscript::withTexture(*game, "HCV_sticker.png");
#include "support/replay.h"

#include <functional>
#include <string>
#include <vector>

namespace levelscript {

// The game's scene starts running at kLevelStart seconds into the run (a frame after the tap).
inline constexpr double kLevelStart = 11.017;

// Level n's card on a fresh level select (three per row, no play counted yet).
inline std::string open(int level) {
    static const int kColumnX[3] = {142, 352, 552};
    const int x = kColumnX[(level - 1) % 3], y = 372 - 240 * ((level - 1) / 3);
    return "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\ntap 628 632\nwait 2.5\ntap " +
           std::to_string(x) + " " + std::to_string(y) + "\nframe\n";
}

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
