// A particle description file: any bytes, loaded as the game loads one, run for a second and
// drawn once. The screen is tiny: a hostile file may ask for thousands of particles of any size,
// and drawing each on a large screen every frame would leave the fuzzer little time for the parser.
#include "engine/particles.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"
#include "engine/texture.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput("effect.plist", data, size);
    auto& textures = engine::TextureCache::instance();
    textures.setAssetDirectory(fuzz::scratch().string());
    if (engine::ParticleSystem* p = engine::ParticleSystem::create("effect.plist")) {
        // The file's count is parsed and clamped in full; past a few hundred more particles only cost
        // time, the same sums and the same drawing again.
        if (p->getTotalParticles() > 500) p->setTotalParticles(500);
        engine::Renderer screen(24, 32); // its own per input, so no cache carries over
        p->setPosition({12, 16});
        for (int frame = 0; frame < 6; ++frame)
            p->update(1.0f / 6);
        screen.clear();
        screen.renderScene(p);
        p->stopSystem();
        p->update(1.0f / 60);
        p->resetSystem();
        p->update(1.0f / 60);
    }
    engine::AutoreleasePool::instance().drain();
    // No frame loop runs here, so sweep the system's retired update timer as a frame would.
    engine::Director::instance().scheduler().update(0);
    textures.removeAllTextures();
    return 0;
}
