/*
 * Installs an Xlib error handler that turns an error naming the watched window into the flag
 * gone() reads, and passes other errors to the handler it replaced.
 */
#include "sandbox/app/destroyed_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace sandbox {

namespace {

// Xlib has one error handler per process, a plain function without a context of its own.
XID Watched = 0;
bool Gone = false;
XErrorHandler Previous = nullptr;

int OnError(Display* display, XErrorEvent* error) {
    if (Watched != 0 && error->resourceid == Watched) {
        Gone = true;
        return 0;
    }
    return Previous != nullptr ? Previous(display, error) : 0;
}

}  // namespace

DestroyedWindowWatch::~DestroyedWindowWatch() {
    if (display_ != nullptr) {
        // Pending errors must reach OnError before the program goes on.
        XSync(static_cast<Display*>(display_), False);
    }
}

void DestroyedWindowWatch::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it is set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    display_ = info.info.x11.display;
    Watched = info.info.x11.window;
    Previous = XSetErrorHandler(OnError);
}

bool DestroyedWindowWatch::gone() const {
    return Gone;
}

}  // namespace sandbox
