#pragma once
// The monkey: `toyphone --monkey SEED --events N` plays seeded random input against the game, headless,
// steering towards the levels it has seen least. Each launch runs in a child process of its own (the
// game keeps globals); when the game ends itself the next launch starts with the same stored settings.
// After every event it checks that the scene stack is at most two deep and the node count bounded;
// a crash, a sanitizer report or a failed check keeps that launch's script for replaying.
#include "host/options.h"

#include <cstddef>
#include <string>

namespace host {

// More nodes than any screen builds by far: a screen that keeps adding nodes crosses it within minutes.
inline constexpr size_t kMonkeyNodeLimit = 20000;

// Prints the run's figures; answers 0 when every launch passed, 1 otherwise.
int runMonkey(const Options& options);

// One launch the monkey started as a process of its own (where there is no fork): plays the launch in
// FILE and writes the shared record back there; answers the launch's exit code.
int runMonkeyLaunch(const std::string& file);

} // namespace host
