#pragma once
// A scene is the root of what the director runs; a layer is a full-window node the game builds on.
#include "engine/node.h"

#include <cstdint>

namespace engine {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override; // content size = the window (768 x 1024)
    const char* typeName() const override { return "Scene"; }
    // The game layer the trace names the scene by: the first child that is a game class, else "Scene".
    const char* sceneClassName() const;
    // Which scene this is since start: a new scene may be made where an old one was freed, so an
    // address does not tell them apart.
    uint64_t serial() const { return serial_; }

  private:
    uint64_t serial_ = nextSerial();
    static uint64_t nextSerial();
};

// Content size = the window; positioned by its bottom-left corner; scale and rotation pivot on the anchor.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

} // namespace engine
