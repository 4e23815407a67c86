#pragma once
// Text from a TrueType font (FreeType through cairo). The text is rendered once into an image and that
// image is drawn like a sprite, so setting the same text every frame costs nothing and a new text costs
// one small render. A font file that cannot be loaded falls back to a Debian font with one warning.
#include "engine/node.h"
#include "engine/texture.h"

#include <string>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
  public:
    // `dimensions` {0, 0} sizes the label to its text; a width wraps lines at word boundaries.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {0, 0}, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    bool init() override;
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    void enableShadow(Color4B color = {0, 0, 0, 255}, Size offset = {2, -2}, int blurRadius = 0);
    void enableBold();
    void enableItalics();
    void disableEffects();
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    void setSystemFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

    // The rendered text image (for tests); null before anything was drawn or for empty text.
    Texture* renderedTexture();

  private:
    void relayout(); // measures the text and sets the content size; the image is redrawn lazily
    void renderImage();

    std::string text_, fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false, bold_ = false, italics_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_{2, -2};
    struct Line {
        std::string text;
        float width;
    };
    std::vector<Line> lines_;
    float ascent_ = 0, lineHeight_ = 0;
    int margin_ = 0;        // the image reaches this far beyond the content box (shadow, slant)
    RefPtr<Texture> image_; // null when the text changed since the last render
    void* face_ = nullptr;  // cairo_font_face_t*, shared and kept for the process
};

} // namespace engine
