#pragma once
// --record: the window session's input and the Java side's answers, written as a replay script that
// plays the same scene flow headless. Input is delivered between frames in the window as in the
// runner, so the frames run between two lines are exact.
#include "engine/math.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace host {

class SessionRecord {
  public:
    SessionRecord(engine::Size frame, uint32_t seed);

    // The session's clock: frames of 1/60 s since launch (the background included).
    void setFrames(uint64_t frames) { now_ = frames; }
    // One touch phase ('d'own, 'm'ove, 'u'p) at view pixels of the frame.
    void touch(char phase, engine::Vec2 view);
    // Any other script command, written at the current frame.
    void command(const std::string& line);

    std::string text() const { return out_.str(); }
    // Writes the script, the frames run since the last line included.
    bool save(const std::string& path);

  private:
    void catchUp();

    engine::Size frame_;
    std::ostringstream out_;
    uint64_t now_ = 0, written_ = 0;
};

} // namespace host
