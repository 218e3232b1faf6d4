#pragma once
// A window another program destroys (xdotool windowclose, a window manager's kill) disappears without
// a close request, and the program's next requests about it fail: Xlib's own handler of that error
// ends the program with status 1. The watch takes those errors as the window's end, so that the
// program ends as a close ends it.

struct SDL_Window;

namespace sandbox {

class DestroyedWindowWatch {
public:
    DestroyedWindowWatch() = default;
    // Waits for the errors of the requests made so far, the window's taking down included: make the
    // watch before the window, so that it outlives it.
    ~DestroyedWindowWatch();
    DestroyedWindowWatch(const DestroyedWindowWatch&) = delete;
    DestroyedWindowWatch& operator=(const DestroyedWindowWatch&) = delete;

    // Watches the window from now on; nothing to watch on a display other than X11.
    void watch(SDL_Window* window);
    // Whether a request about the window failed because it is gone.
    bool gone() const;

private:
    void* display_ = nullptr;
};

}  // namespace sandbox
