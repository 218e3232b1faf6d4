/*
 * Talks to an X server as a separate client, opening a connection for each call and closing it on
 * every return path. One function copies a window's contents into packed RGB bytes, using the
 * image's own channel masks to decode each pixel. The other sends the window a close message and
 * does not wait for the program to react.
 */
#include "tests/support/x_window.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace testing_support {

namespace {

// unique_ptr skips its deleter for null, so a display that failed to open is never passed to
// XCloseDisplay.
struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, CloseDisplay>;

// The bits of a colour channel in a pixel, as one byte.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit for the loop below to stop at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long top = mask >> shift;
    // Scales the channel's range to 0..255: with mask 0xF800 the shift is 11 and top is 31, so a
    // channel value of 16 gives 16 * 255 / 31 = 131.
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

Picture WindowPicture(const std::string& displayName, unsigned long window) {
    Picture picture;
    const DisplayPointer display(XOpenDisplay(displayName.c_str()));
    XWindowAttributes attributes{};
    if (display == nullptr || XGetWindowAttributes(display.get(), window, &attributes) == 0) {
        return picture;
    }
    XImage* image = XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return picture;
    }
    // The size is set only once the image is in hand, so every earlier return leaves a 0 by 0
    // picture.
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                        3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.rgb.push_back(Channel(pixel, image->red_mask));
            picture.rgb.push_back(Channel(pixel, image->green_mask));
            picture.rgb.push_back(Channel(pixel, image->blue_mask));
        }
    }
    // The image is not held by a smart pointer and has to be freed by hand.
    XDestroyImage(image);
    return picture;
}

bool RequestClose(const std::string& displayName, unsigned long window) {
    const DisplayPointer display(XOpenDisplay(displayName.c_str()));
    if (display == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    // Format 32 makes the receiver read the data as longs, the first naming the protocol and the
    // second the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XFlush(display.get());
    // True means the request was sent, not that the window has closed.
    return true;
}

}  // namespace testing_support
