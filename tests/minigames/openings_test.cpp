// The openings the asset folder ships (assets/openings.tsv): what each level asks for while it is
// built, so the level select reads a level's images ahead from the first press on. Recorded again
// with TOYPHONE_UPDATE_GOLDEN=1 when a level's images change.
#include "kit_fixture.h"

#include "engine/random.h"
#include "shell/LevelTable.h"

#include <fstream>
#include <iterator>

namespace {

class Openings : public kittest::Stage {};

TEST_F(Openings, TheShippedListIsWhatEveryLevelAsksFor) {
    auto& textures = engine::TextureCache::instance();
    for (int level = 1; level <= 12; ++level) {
        engine::seedRandom(7);
        engine::Director::instance().replaceScene(createLevelScene(level));
        frames(2);
    }
    const std::string recorded = textures.writeOpenings();
    EXPECT_NE(recorded.find("level 12\t"), std::string::npos);
    const std::string path = TOYPHONE_SOURCE_DIR "/assets/openings.tsv";
    if (const char* update = std::getenv("TOYPHONE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << recorded;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string shipped(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(shipped, recorded) << "a level asks for other images now: record " << path
                                 << " again with TOYPHONE_UPDATE_GOLDEN=1";
}

TEST_F(Openings, ReadingKeepsOnlyWellFormedLines) {
    auto& textures = engine::TextureCache::instance();
    textures.readOpenings("odd one\nnotab\n\tnoname\nempty\t\nodd one\ta.png\nodd one\tb.png\r\n");
    const std::string all = textures.writeOpenings();
    EXPECT_NE(all.find("odd one\ta.png\nodd one\tb.png\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("noname"), std::string::npos);
    EXPECT_EQ(all.find("empty"), std::string::npos);
}

} // namespace
