#pragma once
// A replay script, parsed and checked in full before anything runs: one command a line, positions in
// design points. A bad line is reported as "FILE:LINE: message".
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct Point {
    float x = 0, y = 0;
};

namespace cmd {
struct Wait {
    int frames;
}; // wait S: S x 60 frames, rounded
struct Frame {
    int frames;
}; // frame [N]
struct Down {
    Point p;
};
struct Move {
    Point p;
};
struct Up {
    Point p;
};
struct Tap {
    Point p;
};
struct Drag {
    Point from, to;
    int frames;
};
struct KeyBack {};
struct JavaAnswer {
    std::string query, text;
}; // java NAME TEXT
struct JavaMissing {
    std::string method;
    bool missing;
};
enum class Reward { Loaded, Failed, Earned };
struct RewardCall {
    Reward kind;
};
struct StoreInt {
    std::string key;
    int value;
};
struct StoreBool {
    std::string key;
    bool value;
};
struct Launch {};
struct Background {};
struct Foreground {};
struct Clock {
    int hours, minutes;
};
struct Shot {
    std::string name;
};
struct Dump {};
// tap-node: a tap at the centre of the one node on screen whose dumped fields are all these.
struct NodeFilter {
    std::string key; // one of kNodeFilterKeys
    std::string value;
};
struct TapNode {
    std::vector<NodeFilter> filters;
    std::string text; // the filters as the line wrote them, for messages
};
} // namespace cmd

using Command = std::variant<cmd::Wait, cmd::Frame, cmd::Down, cmd::Move, cmd::Up, cmd::Tap, cmd::Drag,
                             cmd::KeyBack, cmd::JavaAnswer, cmd::JavaMissing, cmd::RewardCall, cmd::StoreInt,
                             cmd::StoreBool, cmd::Launch, cmd::Background, cmd::Foreground, cmd::Clock,
                             cmd::Shot, cmd::Dump, cmd::TapNode>;

struct ScriptLine {
    int line; // 1-based line in the file
    Command command;
};

struct Script {
    std::vector<ScriptLine> lines;
    std::string file{}; // the name messages give it
};

// The queries a `java` line may answer for.
inline constexpr const char* kJavaQueries[] = {"isIconLoaded", "isLoadinterstitialAd", "bannerHeight"};

// The fields of a dumped node a `tap-node` filter may name (`type` also bare, as the first word).
inline constexpr const char* kNodeFilterKeys[] = {"type", "class", "name", "tag", "texture", "text"};

// Whether the game must be running for this command (the first such command launches it).
bool needsLaunch(const Command& c);

struct ParseError {
    std::string message; // "FILE:LINE: message"
};

// `file` names the script in messages only.
std::variant<Script, ParseError> parseScript(const std::string& text, const std::string& file);
// A script is a regular file or a pipe (read as a stream) of at most 64 MiB: anything else is
// "FILE: cannot read the script", a larger one "FILE: too large".
std::variant<Script, ParseError> loadScript(const std::string& path);

} // namespace host
