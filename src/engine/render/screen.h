#pragma once

namespace engine {

class Engine;

// The drawing surface in pixels: the backend's display's, taken at the start of every frame
// the engine runs; the portrait phone size until then.
class Screen {
public:
    static constexpr int kHeadlessWidth = 1080;
    static constexpr int kHeadlessHeight = 1920;

    explicit Screen(Engine&) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Sizes below one pixel are taken as one.
    void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }

    // The running engine's screen.
    static Screen& Current();

private:
    int _width = kHeadlessWidth;
    int _height = kHeadlessHeight;
};

}  // namespace engine
