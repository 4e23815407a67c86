#pragma once
// An in-process stage for the mini-game kit: a fresh director with a 768 x 1024 view, the host's
// simulated Java side, and a recorder that writes what the game did as short lines
// ("sound amazing.mp3", "sound_stop 3", "java isIconLoaded", "java showIconAd 653 79 90 90",
// "screen CallingView"), with the game's art from the asset folder.
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/recorder.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "host/java_side.h"
#include "shell/AppDelegate.h"
#include "state/Globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kittest {

struct LineRecorder : engine::Recorder {
    std::vector<std::string> lines;
    void sound(const std::string& file, bool, float, int) override { lines.push_back("sound " + file); }
    void soundStop(int id) override { lines.push_back("sound_stop " + std::to_string(id)); }
    void soundStopAll() override { lines.push_back("stop_all"); }
    void javaCall(const std::string&, const std::string& method, const std::string&,
                  const std::vector<engine::JavaValue>& args, const std::optional<std::string>&) override {
        std::string line = "java " + method;
        for (const auto& a : args)
            if (const int* i = std::get_if<int>(&a)) line.append(" ").append(std::to_string(*i));
        lines.push_back(line);
    }
    void javaMissing(const std::string&, const std::string& method, const std::string&) override {
        lines.push_back("java " + method);
    }
    void analyticsScreen(const std::string& name, const std::string&) override {
        lines.push_back("screen " + name);
    }
    void analyticsEvent(const std::string& name) override { lines.push_back("event " + name); }
};

// A layer that answers to a mini-game's class name, so the kit treats it as that game.
class FakeGame : public engine::Layer {
  public:
    explicit FakeGame(std::string name) : name_(std::move(name)) {}
    const char* className() const override { return name_.c_str(); }

  private:
    std::string name_;
};

class Stage : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        auto& director = engine::Director::instance();
        engine::TextureCache::instance().setAssetDirectory(TOYPHONE_BINARY_DIR "/assets");
        auto* view = new engine::View("zentrovale", {768, 1024});
        view->setDesignResolutionSize(768, 1024);
        director.setView(view);
        engine::setRecorder(&recorder);
        engine::setAudio(nullptr);
        javaSide = std::make_unique<host::JavaSide>();
        javaSide->install(engine::java());
        exitName.clear();
        Device_Resosultion_Height = 2000;
        shell::registerShellHooks();
        scene = engine::Scene::create();
        director.runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        engine::setRecorder(nullptr);
        engine::setDevice(nullptr);
        engine::Director::reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Director::instance().mainLoop(1.0 / 60);
            engine::audio().update(1.0 / 60);
            engine::device().setGameTime(engine::Director::instance().gameTime());
        }
    }
    void wait(double seconds) { frames(int(seconds * 60 + 0.5)); }

    // Input as the runner delivers it: design points through the view, between frames.
    void touch(engine::TouchPhase phase, engine::Vec2 design) {
        engine::Vec2 px = engine::Director::instance().getView()->convertToView(design);
        engine::Director::instance().eventDispatcher().dispatchTouch(phase, 0, px);
    }
    void tap(engine::Vec2 design) {
        touch(engine::TouchPhase::Began, design);
        touch(engine::TouchPhase::Ended, design);
    }
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
        touch(engine::TouchPhase::Began, from);
        int steps = int(seconds * 60 + 0.5);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch(engine::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
        }
        touch(engine::TouchPhase::Ended, to);
    }
    void back() {
        auto& events = engine::Director::instance().eventDispatcher();
        events.dispatchKey(engine::KeyCode::Back, true);
        events.dispatchKey(engine::KeyCode::Back, false);
    }

    // A layer named like a game, added to the running scene (not yet initialised by the kit): a FakeGame,
    // or another layer made from the name.
    template <class Game = FakeGame> Game* addGame(const std::string& name) {
        auto* game = new Game(name);
        game->init();
        scene->addChild(game);
        game->release();
        return game;
    }

    long indexOf(const std::string& line, long from = 0) const {
        for (long i = from; i < long(recorder.lines.size()); ++i)
            if (recorder.lines[size_t(i)] == line) return i;
        return -1;
    }
    size_t count(const std::string& line) const {
        return size_t(std::count(recorder.lines.begin(), recorder.lines.end(), line));
    }

    LineRecorder recorder;
    std::unique_ptr<host::JavaSide> javaSide;
    engine::Scene* scene = nullptr;
};

} // namespace kittest
