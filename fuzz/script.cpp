// A replay script: any text. It parses into commands or one "FILE:LINE: message".
#include "host/script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto r = host::parseScript(text, "fuzz.script");
    if (auto* err = std::get_if<host::ParseError>(&r)) {
        if (err->message.rfind("fuzz.script:", 0) != 0) std::abort(); // every message names its line
    }
    return 0;
}
