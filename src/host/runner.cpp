/*
 * Plays a parsed script against the app: run hands each line to execute, which turns it into
 * touches, keys, frames, settings or output. The constructor gives the engine its Java, device and
 * settings objects, launch adds the audio and starts the app, and the destructor takes them back.
 * Touches and keys are delivered at once; game time moves only in advance. The ended_ flag ties it
 * together: the app's end callback, stepFrame or a failed line sets it, and no further line runs
 * after that.
 */
#include "host/runner.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/number_text.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/view.h"
#include "engine/widget.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace host {

namespace {

// Headless runs read this time of day until a `clock` line says otherwise, so a screen that shows the
// clock dumps the same text every run.
constexpr int kDefaultHours = 10, kDefaultMinutes = 0;

// The values index the table in touch, so both must keep the same order.
enum Phase { Down, Move, Up };

// Inherits the call operator of each lambda, so std::visit picks the one for the command's type; a
// command that no lambda accepts fails to compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// A dumped field equals the filter's value: text as written, a number (the tag) as the whole number.
bool fieldIs(const nlohmann::json& fields, const cmd::NodeFilter& f) {
    // A node without the field simply does not match; nodes dump different fields.
    auto it = fields.find(f.key);
    if (it == fields.end()) return false;
    if (it->is_string()) return it->get_ref<const std::string&>() == f.value;
    if (!it->is_number_integer()) return false;
    // Numbers compare by value, so "007" matches 7, while "7x" matches nothing because of the
    // leftover "x".
    long long v = 0;
    auto [end, err] = std::from_chars(f.value.data(), f.value.data() + f.value.size(), v);
    return err == std::errc() && end == f.value.data() + f.value.size() && v == it->get<long long>();
}

// Goes depth first, a parent before its children. A hidden node ends its whole branch, but one
// that fails the filters or lies off screen does not: its children are still looked at.
void collectCentres(const engine::Node* node, const std::vector<cmd::NodeFilter>& filters,
                    std::vector<Point>& out) {
    if (!node->isVisible()) return;
    nlohmann::json fields = nlohmann::json::object();
    node->describe(fields);
    if (std::all_of(filters.begin(), filters.end(), [&](const auto& f) { return fieldIs(fields, f); })) {
        // The box is x, y, width, height: 100, 200, 50, 30 has its centre at 125, 215. describe
        // must have written it for any node that can match, as it is read without a check.
        const auto& box = fields["box"];
        const bool empty = box[2].get<double>() == 0 || box[3].get<double>() == 0; // scaled to nothing
        const Point c{static_cast<float>(box[0].get<double>() + box[2].get<double>() / 2),
                      static_cast<float>(box[1].get<double>() + box[3].get<double>() / 2)};
        if (!empty && c.x >= 0 && c.x <= kDesignW && c.y >= 0 && c.y <= kDesignH &&
            engine::insideClippingAncestors(node, {c.x, c.y}))
            out.push_back(c);
    }
    for (const auto& child : node->getChildren())
        collectCentres(child.get(), filters, out);
}

// Gives "x y", the form a `tap` line takes, so a point from a message can be used in a script.
std::string pointText(Point p) {
    std::string out;
    engine::appendShortest(out, p.x);
    out += ' ';
    engine::appendShortest(out, p.y);
    return out;
}

} // namespace

// With no running scene `root` is null and the list is empty, which tapNode reports as no match.
std::vector<Point> nodeCentres(const engine::Node* root, const std::vector<cmd::NodeFilter>& filters) {
    std::vector<Point> out;
    if (root) collectCentres(root, filters, out);
    return out;
}

// The engine gets plain pointers to members, and the app and trace are held by reference, so both
// must outlive the Runner. Keep one Runner at a time: the destructor clears the engine's pointers
// whoever set them.
Runner::Runner(App& app, Trace& trace, RunConfig config)
    : app_(app), trace_(trace), config_(std::move(config)) {
    javaSide_.install(java_);
    engine::setJava(&java_);
    device_.setClockOverride(kDefaultHours, kDefaultMinutes, 0);
    engine::setDevice(&device_);
    if (config_.settingsPath.empty())
        settings_ = std::make_unique<engine::MemorySettings>();
    else
        settings_ = std::make_unique<engine::FileSettings>(config_.settingsPath);
    // The store exists from here on, not from launch, because `store` lines write to it before the
    // game starts.
    engine::setSettings(settings_.get());
}

// Runs before the members are destroyed, so the engine is never left pointing at a dead object.
Runner::~Runner() {
    engine::setRecorder(nullptr);
    engine::setAudio(nullptr);
    engine::setSettings(nullptr);
    engine::setDevice(nullptr);
    engine::setJava(nullptr);
}

// The script must live until the call returns, as script_ and line_ point into it. A line that
// could not run (2) outranks a failed shot (1).
int Runner::run(const Script& script) {
    script_ = &script;
    for (const auto& line : script.lines) {
        if (ended_) break;
        // The first command that needs the game starts it, so a script may open with `tap`;
        // `store`, `clock` and the Java lines before it run without a game. Starting may itself
        // end the game, hence the second check of ended_.
        if (!launched_ && needsLaunch(line.command)) launch();
        if (ended_) break;
        line_ = &line;
        execute(line.command);
        trace_.flush();
    }
    trace_.flush();
    script_ = nullptr;
    line_ = nullptr;
    if (!error_.empty()) return 2;
    return outputFailed_ ? 1 : 0;
}

// Uses the same "FILE:LINE: message" form as the script parser's errors.
void Runner::fail(const std::string& message) {
    error_ = (script_ ? script_->file : std::string()) + ":" + std::to_string(line_ ? line_->line : 0) +
             ": " + message;
    ended_ = true;
}

// The audio must exist before startApp, which takes it by reference. The callback only sets a
// flag, so whatever command is running returns normally first.
void Runner::launch() {
    launched_ = true;
    audio_ = std::make_unique<engine::RecordingAudio>();
    startApp(app_, trace_, *audio_, config_.frame, config_.seed, [this] { ended_ = true; });
}

// Counts before stepping, so the first frame is number 1. Frames in the background count as well,
// and a count of 0 does nothing.
void Runner::advance(int frames) {
    for (int i = 0; i < frames && !ended_; ++i)
        if (!stepFrame(++frames_, trace_, background_)) ended_ = true;
}

void Runner::touch(int phase, Point p) {
    static constexpr engine::TouchPhase phases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                    engine::TouchPhase::Ended};
    engine::Director::instance().eventDispatcher().dispatchTouch(phases[phase], 0,
                                                                 designToView(p, config_.frame));
}

void Runner::tap(Point p) {
    touch(Down, p);
    touch(Up, p);
}

// The node is found in the running scene, the one touches reach, as the line runs.
void Runner::tapNode(const cmd::TapNode& t) {
    // Only a single match is tapped; a choice between several would depend on draw order.
    const std::vector<Point> at = nodeCentres(engine::Director::instance().getRunningScene(), t.filters);
    if (at.size() == 1) return tap(at[0]);
    const std::string line = "'tap-node " + t.text + "': ";
    if (at.empty()) return fail(line + "no node on screen matches");
    std::string where;
    // Names at most three points: five matches print three and then "...".
    for (size_t i = 0; i < at.size() && i < 3; ++i)
        where += (i ? ", " : "") + pointText(at[i]);
    fail(line + std::to_string(at.size()) + " nodes on screen match (at " + where +
         (at.size() > 3 ? ", ...)" : ")"));
}

void Runner::shot(const std::string& name) {
    if (config_.shotsDir.empty()) return;
    // Made at the first shot and reused, so runs without shots never create one. The size is that
    // of the design space, whatever the device frame.
    if (!renderer_) renderer_ = std::make_unique<engine::Renderer>(768, 1024);
    // Without a running scene the picture is then blank instead of showing the shot before.
    renderer_->clear();
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) renderer_->renderScene(scene);
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the write below fails, which sets
    // the exit code but lets the script play on.
    std::filesystem::create_directories(config_.shotsDir, ec);
    std::string path = (std::filesystem::path(config_.shotsDir) / (name + ".png")).string();
    if (!renderer_->writePng(path)) outputFailed_ = true; // the renderer has said so
}

void Runner::execute(const Command& c) {
    auto& director = engine::Director::instance();
    std::visit(
        Overloaded{
            [&](const cmd::Wait& w) { advance(w.frames); },
            [&](const cmd::Frame& f) { advance(f.frames); },
            [&](const cmd::Down& d) { touch(Down, d.p); },
            [&](const cmd::Move& m) { touch(Move, m.p); },
            [&](const cmd::Up& u) { touch(Up, u.p); },
            [&](const cmd::Tap& t) { tap(t.p); },
            [&](const cmd::TapNode& t) { tapNode(t); },
            [&](const cmd::Drag& d) {
                touch(Down, d.from);
                // Moves in equal steps with one frame after each: x from 100 to 200 in 4 frames
                // goes 125, 150, 175, 200. With 0 frames there is no move, only the down and the
                // up.
                for (int i = 1; i <= d.frames && !ended_; ++i) {
                    float k = static_cast<float>(i) / static_cast<float>(d.frames);
                    touch(Move, {d.from.x + (d.to.x - d.from.x) * k, d.from.y + (d.to.y - d.from.y) * k});
                    advance(1);
                }
                if (!ended_) touch(Up, d.to);
            },
            [&](const cmd::KeyBack&) {
                director.eventDispatcher().dispatchKey(engine::KeyCode::Back, true);
                director.eventDispatcher().dispatchKey(engine::KeyCode::Back, false);
            },
            [&](const cmd::JavaAnswer& j) { javaSide_.setAnswer(j.query, j.text); },
            [&](const cmd::JavaMissing& j) { java_.setMissing(j.method, j.missing); },
            [&](const cmd::RewardCall& r) { callFromJavaThread(app_, r.kind); },
            [&](const cmd::StoreInt& s) { settings_->setInt(s.key, s.value); },
            [&](const cmd::StoreBool& s) { settings_->setBool(s.key, s.value); },
            [&](const cmd::Launch&) {},
            [&](const cmd::Background&) {
                // A repeated `background` is ignored, as is a `foreground` without one, so the app
                // sees the two strictly in turn.
                if (background_) return;
                background_ = true;
                app_.enterBackground();
            },
            [&](const cmd::Foreground&) {
                if (!background_) return;
                background_ = false;
                app_.enterForeground();
            },
            [&](const cmd::Clock& k) {
                // Passes the game time so far, the moment from which the new time counts: after
                // 120 frames that is 2 seconds.
                device_.setClockOverride(k.hours, k.minutes, static_cast<double>(frames_) * kFrameSeconds);
            },
            [&](const cmd::Shot& s) { shot(s.name); },
            [&](const cmd::Dump&) { trace_.tree(director.getRunningScene(), director.scenesBelow()); },
        },
        c);
}

} // namespace host
