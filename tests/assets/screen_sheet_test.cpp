// The generator's sheet of every screen: every screenshot in a folder, in name order, on one picture;
// a missing folder, an empty one or a half-given command line is said, not a crash or an empty sheet.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string dirFor(const std::string& name) {
    std::string d = ::testing::TempDir() + "/screen_sheet_" + name;
    std::filesystem::remove_all(d);
    return d;
}

void writeShot(const std::string& path, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 768, 1024);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// Runs assetgen with `args`, giving its exit status and what it said.
std::pair<int, std::string> assetgen(const std::string& args, const std::string& log) {
    int status =
        std::system((std::string("'") + ASSETGEN_EXE + "' " + args + " > '" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST(ScreenSheet, EveryShotInNameOrderOnOnePicture) {
    const std::string dir = dirFor("shots"), out = dir + ".png";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 7; ++i)
        writeShot(dir + "/0" + std::to_string(i) + "-screen.png", i == 0, i == 6, 0.5);
    auto [status, said] = assetgen("--screen-sheet '" + out + "' --shots '" + dir + "'", dir + ".log");
    ASSERT_EQ(status, 0) << said;
    EXPECT_NE(said.find("7 screens"), std::string::npos) << said;
    cairo_surface_t* sheet = cairo_image_surface_create_from_png(out.c_str());
    ASSERT_EQ(cairo_surface_status(sheet), CAIRO_STATUS_SUCCESS);
    // Six to a row: two rows of shots at 3/10 scale under the title.
    EXPECT_EQ(cairo_image_surface_get_width(sheet), 6 * 240 + 10);
    EXPECT_EQ(cairo_image_surface_get_height(sheet), 40 + 2 * (307 + 34 + 10) + 10);
    // The first shot (red) sits first, the last (green) alone on the second row.
    auto pixel = [&](int x, int y) {
        cairo_surface_flush(sheet);
        const unsigned char* p =
            cairo_image_surface_get_data(sheet) + y * cairo_image_surface_get_stride(sheet);
        return reinterpret_cast<const uint32_t*>(p)[x] & 0xffffff;
    };
    EXPECT_EQ(pixel(10 + 115, 40 + 150), 0xff0080u);
    EXPECT_EQ(pixel(10 + 115, 40 + 351 + 150), 0x00ff80u);
    cairo_surface_destroy(sheet);
}

TEST(ScreenSheet, BadRequestsAreSaidAndWriteNothing) {
    const std::string empty = dirFor("empty");
    std::filesystem::create_directories(empty);
    const struct {
        std::string args, says;
        int status;
    } cases[] = {
        {"--screen-sheet OUT --shots '" + empty + "'", "no screenshots", 1},
        {"--screen-sheet OUT --shots '" + empty + "/missing'", "no screenshots", 1},
        {"--screen-sheet OUT", "go together", 2},
        {"--shots '" + empty + "'", "go together", 2},
    };
    for (const auto& c : cases) {
        const std::string out = empty + ".png";
        std::filesystem::remove(out);
        std::string args = c.args;
        if (size_t at = args.find("OUT"); at != std::string::npos) args.replace(at, 3, "'" + out + "'");
        auto [status, said] = assetgen(args, empty + ".log");
        EXPECT_EQ(status, c.status) << c.args << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}

} // namespace
