// The engine's per-frame cost: 1,000 nodes, each running a repeating sequence of an eased move, an
// eased scale and an eased rotation, then back to its place, and each with a repeating timer. Compared,
// in the same run, with a plain loop that computes the same values and writes them into as many
// nodes; at the end both sets of nodes must stand in the same places, or the comparison means nothing.
#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace engine;

namespace {

constexpr int kNodes = 1000;
constexpr int kWarmup = 60;
constexpr int kFrames = 1200;
constexpr double kDt = 1.0 / 60;
constexpr float kSeg = 0.5f; // each step of the sequence

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The plain version of one node's loop: the same curves, by hand.
struct Plain {
    Node* node;
    Vec2 base;
    double t = 0;
    int ticks = 0;
    double timer = 0;
};

void plainStep(Plain& p) {
    p.t += kDt;
    double cycle = std::fmod(p.t, 3 * kSeg);
    double u = std::fmod(cycle, kSeg) / kSeg;
    int part = int(cycle / kSeg);
    Vec2 pos = p.base; // each lap ends with the node placed back where it started
    float scale = 1, rot = 0;
    if (part == 0) pos += Vec2(float(40 * easing::sineInOut(u)), 0);
    if (part >= 1) pos += Vec2(40, 0);
    if (part == 1) scale = float(1 + 0.5 * easing::backOut(u));
    if (part == 2) scale = 1.5f, rot = float(90 * easing::sineInOut(u));
    p.node->setPosition(pos);
    p.node->setScale(scale);
    p.node->setRotation(rot);
    p.timer += kDt;
    if (p.timer >= 0.1 - 1e-6) p.timer -= 0.1, ++p.ticks;
}

} // namespace

int main() {
    auto& d = Director::instance();
    auto* scene = Scene::create();
    d.runWithScene(scene);
    d.mainLoop(kDt);
    int ticks = 0;
    for (int i = 0; i < kNodes; ++i) {
        auto* n = Node::create();
        n->setContentSize({64, 64});
        n->setPosition(float(i % 32) * 24, float(i / 32) * 32);
        scene->addChild(n);
        n->runAction(RepeatForever::create(Sequence::create(
            EaseSineInOut::create(MoveBy::create(kSeg, {40, 0})),
            EaseBackOut::create(ScaleTo::create(kSeg, 1.5f)),
            EaseSineInOut::create(RotateBy::create(kSeg, 90)), Place::create(n->getPosition()),
            ScaleTo::create(0, 1), RotateBy::create(0, -90))));
        n->schedule([&ticks](float) { ++ticks; }, "tick", 0.1f);
    }

    std::vector<Plain> plain;
    auto* plainScene = Scene::create();
    plainScene->retain();
    for (int i = 0; i < kNodes; ++i) {
        auto* n = Node::create();
        n->setContentSize({64, 64});
        plainScene->addChild(n);
        plain.push_back({n, {float(i % 32) * 24, float(i / 32) * 32}});
    }

    std::vector<double> engineMs, plainMs;
    for (int f = 0; f < kWarmup + kFrames; ++f) {
        double e = timeMs([&] { d.mainLoop(kDt); });
        double p = timeMs([&] {
            for (auto& q : plain)
                plainStep(q);
        });
        if (f >= kWarmup) engineMs.push_back(e), plainMs.push_back(p);
    }
    // The same values in both: position, scale and rotation of every node.
    double apart = 0;
    for (int i = 0; i < kNodes; ++i) {
        Node* e = scene->getChildren()[size_t(i)].get();
        Node* p = plain[size_t(i)].node;
        apart = std::max({apart, double((e->getPosition() - p->getPosition()).length()),
                          std::fabs(double(e->getScaleX() - p->getScaleX())) * 64,
                          std::fabs(double(e->getRotation() - p->getRotation()))});
    }
    double em = median(engineMs), pm = median(plainMs);
    std::printf("BENCH engine.update_median_ms %.4f ms\n", em);
    std::printf("BENCH engine.update_ratio %.2f x\n", em / (pm > 0 ? pm : 1e-9));
    std::printf("# %d timer firings, plain loop median %.4f ms\n", ticks, pm);
    std::printf("# engine and plain nodes at most %.4f points (or degrees) apart\n", apart);
    plainScene->release();
    if (apart > 0.01) {
        std::printf("# the plain loop does not compute what the engine does\n");
        return 1;
    }
    return 0;
}
