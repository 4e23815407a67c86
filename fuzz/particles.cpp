// A particle description file: any bytes, loaded as the game loads one run for a second
// and drawn.
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeInput("effect.plist", data, size);
    auto& textures = engine::TextureCache::instance();
    textures.setAssetDirectory(fuzz::scratch().string());
    if (engine::ParticleSystem* p = engine::ParticleSystem::create("effect.plist")) {
        static engine::Renderer screen(96, 128);
        p->setPosition({48, 64});
        for (int frame = 0; frame < 6; ++frame) {
            p->update(1.0f / 6);
            screen.clear();
            screen.renderScene(p);
        }
        p->stopSystem();
        p->update(1.0f / 60);
        p->resetSystem();
        p->update(1.0f / 60);
    }
    engine::AutoreleasePool::instance().drain();
    textures.removeAllTextures();
    return 0;
}
