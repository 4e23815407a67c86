/*
 * Keeps the current observer in an atomic pointer that is never null, so callers need no check.
 */
#include "engine/recorder.h"

#include <atomic>

namespace engine {

namespace {
Recorder quietRecorder;
std::atomic<Recorder*> current{&quietRecorder};
} // namespace

Recorder& recorder() {
    return *current.load(std::memory_order_acquire);
}

void setRecorder(Recorder* r) {
    current.store(r ? r : &quietRecorder, std::memory_order_release);
}

} // namespace engine
