#pragma once
// The pixman work of one render, recorded call by call with everything each call needs, so that the
// same pixels can be drawn again with no scene graph and no per-node work. The screen benchmark prices
// the compositor against this flat baseline. Vector shapes (cairo) are not recorded: they are not
// images, so the baseline leaves them out.
#include <cstddef>
#include <vector>

typedef union pixman_image pixman_image_t;
struct pixman_color;
struct pixman_transform;

namespace engine {

class CompositeLog {
  public:
    CompositeLog();
    ~CompositeLog(); // lets go of the images it holds
    CompositeLog(const CompositeLog&) = delete;
    CompositeLog& operator=(const CompositeLog&) = delete;

    void clear();
    size_t size() const;
    // Issues every recorded call again, in order, onto the images it was recorded against.
    void replay() const;

    // What the renderer records. The log holds a reference to each image until it is cleared.
    void composite(int op, pixman_image_t* src, const pixman_transform* srcTransform, pixman_image_t* mask,
                   pixman_image_t* dst, int srcX, int srcY, int maskX, int maskY, int dstX, int dstY, int w,
                   int h);
    void fill(pixman_image_t* dst, const pixman_color& color, int x0, int y0, int x1, int y1);

  private:
    struct Entry;
    std::vector<Entry> entries_;
};

} // namespace engine
