/*
 * Builds a replay script in memory while a session runs, then writes it out at the end. Touches
 * and commands both pass through catchUp, which first writes the frames run since the last line.
 * The frame count must therefore be set before the input that belongs to it.
 */
#include "host/session_record.h"

#include "engine/file_write.h"
#include "host/design_space.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace host {

SessionRecord::SessionRecord(engine::Size frame, uint32_t seed) : frame_(frame) {
    char head[200];
    std::snprintf(head, sizeof head,
                  "# A window session of toyphone. Replay it with:\n"
                  "#   toyphone --headless --script FILE --seed %u --frame %dx%d\n",
                  seed, static_cast<int>(frame.width), static_cast<int>(frame.height));
    out_ << head;
}

void SessionRecord::catchUp() {
    // With now_ at 130 and written_ at 100 this writes "frame 30"; a second input in the same
    // frame adds no frame line, so both replay between the same two frames.
    if (now_ > written_) out_ << "frame " << (now_ - written_) << "\n";
    written_ = now_;
}

void SessionRecord::touch(char phase, engine::Vec2 view) {
    catchUp();
    Point p = viewToDesign(view, frame_);
    const char* name = phase == 'd' ? "down" : phase == 'm' ? "move" : "up";
    char line[96];
    std::snprintf(line, sizeof line, "%s %.7g %.7g\n", name, p.x, p.y);
    out_ << line;
}

void SessionRecord::command(const std::string& line) {
    catchUp();
    out_ << line << "\n";
}

bool SessionRecord::save(const std::string& path) {
    catchUp();
    std::string text = out_.str();
    // A pipe or a device (standard output, say) is written as it is; a file is replaced whole.
    struct stat st;
    // A path that does not exist yet fails stat and takes the replaceFile route below.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::ofstream f(path, std::ios::binary);
        return f && f.write(text.data(), static_cast<std::streamsize>(text.size())) && f.flush();
    }
    std::string error;
    return engine::replaceFile(path, text, error);
}

} // namespace host
