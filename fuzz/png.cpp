// An image file: any bytes, decoded as the texture cache decodes one.
#include "engine/texture.h"
#include "scratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::writeInput("image.png", data, size);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    std::string error;
    if (engine::decodePng(path, pixels, w, h, error)) {
        if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) std::abort();
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
