#pragma once
// A tappable image: normal, pressed and disabled images (pressed and disabled optional). The callback
// hears BEGAN, MOVED, then ENDED when released on the button, or CANCELED when released off it or when
// the scroll view it sits in takes the touch over for a drag.
#include "engine/texture.h"
#include "engine/widget.h"

#include <string>

namespace engine {

class Button : public Widget {
  public:
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init() override;
    const char* typeName() const override { return "Button"; }

    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    // Growing while pressed is off unless asked for; the zoom scale is the growth (0.1 = 10 %).
    void setPressedActionEnabled(bool v) { zoomOnPress_ = v; }
    void setZoomScale(float s) { zoomScale_ = s; }
    float getZoomScale() const { return zoomScale_; }
    void setBright(bool) {}
    // The image shown now (by its file name).
    Texture* currentTexture() const;

    void draw(Renderer& r, const DrawState& state) override;
    void describe(nlohmann::json& out) const override;

  private:
    RefPtr<Texture> normal_, pressed_, disabled_;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
};

} // namespace engine
