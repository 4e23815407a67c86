// [SECTION] The page's doors: what its script calls (input, layout, visibility, fetched files, sounds)
// [SECTION] Set-up: settings from the browser's storage, sound, trace, the session, the main loop
// [SECTION] The loop: one game frame each 1/60 s of the page's animation frames, a present on change
// The browser edition: the live session in a web page. The page's script (site/toyphone-page.js) lays
// the canvas out, turns pointer events, the back button, Escape and a hidden tab into the calls below,
// fetches the asset files each screen needs into the in-memory file system, and keeps the settings
// file in the browser's storage.
#include "engine/audio.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/web/canvas.h"
#include "engine/web/web_audio.h"
#include "host/live_session.h"
#include "host/trace.h"

#include <emscripten.h>
#include <emscripten/heap.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

using host::Trace;

constexpr const char* kAssets = "/assets";
constexpr const char* kSettings = "/settings/settings.json";

EM_JS(int, toyPageFlag, (const char* name), { return Module.toyPage.flag(UTF8ToString(name)); });
EM_JS(void, toyPageLog, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(void, toyPageStore, (const char* path), { Module.toyPage.store(UTF8ToString(path)); });
EM_JS(int, toyPageFetchGroup, (const char* name),
      { return Module.toyPage.fetchGroup(UTF8ToString(name)) ? 1 : 0; });
EM_JS(void, toyPageShown, (double frames), { Module.toyPage.shown(frames); });
EM_JS(void, toyPageEnded, (), { Module.toyPage.ended(); });
EM_JS(void, toyPageOpen, (const char* title), { Module.toyPage.open(UTF8ToString(title)); });
EM_JS(void, toyPageFrameTime, (double ms), { Module.toyPage.frameTime(ms); });

// The trace's lines as console lines, the same JSON lines --trace writes.
class ConsoleLines : public std::streambuf {
  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        if (c == '\n') {
            toyPageLog(line_.c_str());
            line_.clear();
        } else {
            line_.push_back(char(c));
        }
        return c;
    }

  private:
    std::string line_;
};

// The settings file in the in-memory file system, kept in the browser's storage after every write
// (the page writes it there before the game starts). What the file store makes of a hostile file it
// makes of a hostile stored value: that key takes its default, nothing else is lost.
class BrowserSettings : public engine::FileSettings {
  public:
    using FileSettings::FileSettings;

  protected:
    void storeInt(const std::string& key, int value) override {
        FileSettings::storeInt(key, value);
        toyPageStore(path().c_str());
    }
    void storeBool(const std::string& key, bool value) override {
        FileSettings::storeBool(key, value);
        toyPageStore(path().c_str());
    }
};

void say(const std::string& line) {
    toyPageLog(("toyphone: " + line).c_str());
}

class Page {
  public:
    Page();
    void tick();
    void input(std::function<void()> event) { queue_.push_back(std::move(event)); }
    void pointer(int phase, double x, double y);
    void backKey() {
        input([this] { session_->backKey(); });
    }
    void visible(bool on) {
        input([this, on] { session_->setBackground(!on); });
    }
    void layout(double w, double h, double ratio) { canvas_.layout(w, h, ratio); }
    void filesArrived() { holding_ = false; }
    engine::WebAudio& audio() { return audio_; }
    const engine::WebCanvas& canvas() const { return canvas_; }

  private:
    void show();

    ConsoleLines consoleLines_;
    std::ostream traceStream_{&consoleLines_};
    Trace trace_;
    BrowserSettings settings_{kSettings};
    engine::WebAudio audio_{"assets"};
    engine::WebCanvas canvas_{768, 1024, 768.0 / 1024.0};
    std::unique_ptr<host::LiveSession> session_;
    host::FramePacer pacer_;
    std::deque<std::function<void()>> queue_; // input, delivered between frames as on the desktop
    bool holding_ = false; // an opening's files are on their way: input and frames wait for them
    bool ended_ = false;
    long stopAfter_ = -1; // ?frames=N: the game stops after N frames (to compare with a replay)
};

Page::Page() : trace_(toyPageFlag("trace") > 0 ? &traceStream_ : nullptr, "console") {
    engine::setSettings(&settings_);
    int seed = toyPageFlag("seed");
    stopAfter_ = toyPageFlag("frames");
    session_ = std::make_unique<host::LiveSession>(
        host::LiveSession::Config{{768, 1024},
                                  false,
                                  seed >= 0 ? uint32_t(seed) : uint32_t(emscripten_random() * 4e9),
                                  false,
                                  [](const std::string& title) { toyPageOpen(title.c_str()); }},
        trace_, say);
    // A level's files are fetched when its opening is first read ahead; input and frames wait for them.
    engine::TextureCache::instance().setOpeningListener([this](const std::string& name) {
        if (toyPageFetchGroup(name.c_str())) holding_ = true;
        return !holding_;
    });
    session_->start(audio_, [this] { ended_ = true; });
    pacer_.restart(emscripten_get_now() / 1000);
}

void Page::pointer(int phase, double x, double y) {
    static constexpr engine::TouchPhase phases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                    engine::TouchPhase::Ended, engine::TouchPhase::Cancelled};
    if (phase < 0 || phase > 3) return;
    engine::TouchPhase p = phases[phase];
    engine::Vec2 at{float(x), float(y)};
    input([this, p, at] { session_->pointer(p, at, canvas_.picture()); });
}

void Page::tick() {
    if (ended_) return;
    double now = emscripten_get_now() / 1000;
    while (!holding_ && !queue_.empty()) {
        auto event = std::move(queue_.front());
        queue_.pop_front();
        event();
    }
    if (holding_ || (stopAfter_ >= 0 && long(session_->frames()) >= stopAfter_)) {
        pacer_.restart(now); // the game waits; it does not run to catch up afterwards
        return;
    }
    bool stepped = false;
    const double began = emscripten_get_now();
    for (int due = pacer_.due(now); due > 0 && !ended_; --due) {
        if (!session_->frame()) ended_ = true;
        stepped = true;
        if (stopAfter_ >= 0 && long(session_->frames()) >= stopAfter_) break;
    }
    if (stepped || canvas_.needsWhole()) show();
    trace_.flush();
    if (stepped) toyPageFrameTime(emscripten_get_now() - began);
    if (ended_) toyPageEnded();
}

void Page::show() {
    if (session_->background()) return;
    std::optional<host::LiveSession::Picture> picture = session_->render(canvas_.needsWhole());
    if (!picture) return;
    canvas_.present(picture->pixels, picture->stride, picture->changed);
    toyPageShown(double(session_->frames()));
}

Page* page = nullptr;

} // namespace

// [SECTION] The page's doors: what its script calls (input, layout, visibility, fetched files, sounds)
extern "C" {
EMSCRIPTEN_KEEPALIVE void toy_pointer(int phase, double x, double y) {
    if (page) page->pointer(phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void toy_back() {
    if (page) page->backKey();
}
EMSCRIPTEN_KEEPALIVE void toy_visible(int on) {
    if (page) page->visible(on != 0);
}
EMSCRIPTEN_KEEPALIVE void toy_layout(double w, double h, double ratio) {
    if (page) page->layout(w, h, ratio);
}
EMSCRIPTEN_KEEPALIVE void toy_files_arrived() {
    if (page) page->filesArrived();
}
EMSCRIPTEN_KEEPALIVE void toy_sound_ended(int id) {
    if (page) page->audio().ended(id);
}
EMSCRIPTEN_KEEPALIVE double toy_heap_bytes() {
    return double(emscripten_get_heap_size());
}
EMSCRIPTEN_KEEPALIVE double toy_uploads() {
    return page ? double(page->canvas().uploads()) : 0;
}
}

// [SECTION] Set-up: settings from the browser's storage, sound, trace, the session, the main loop
int main() {
    engine::TextureCache::instance().setAssetDirectory(kAssets);
    page = new Page(); // lives as long as the page
    // [SECTION] The loop: one game frame each 1/60 s of the page's animation frames, a present on change
    emscripten_set_main_loop([] { page->tick(); }, 0, 0);
    return 0;
}
