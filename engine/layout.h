#pragma once
// A plain container widget: the pages of a page view are layouts.
#include "engine/widget.h"

namespace engine {

class Layout : public Widget {
  public:
    static Layout* create() { return createWith<Layout>(); }
    const char* typeName() const override { return "Layout"; }

  protected:
    // A layout is a container: touches on it are not its own.
    bool touchBegan(Touch*) override { return false; }
};

} // namespace engine
