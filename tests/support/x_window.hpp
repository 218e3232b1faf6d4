#pragma once
// What the tests ask of an X server about a window, by its id: its picture and a close request.

#include <string>
#include <vector>

namespace testing_support {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // row by row, three bytes a pixel
};

// What the server shows of the window; empty when it cannot be read.
Picture WindowPicture(const std::string& display, unsigned long window);
// Asks the window's program to close it, as a window manager does (WM_DELETE_WINDOW); false when the
// display cannot be opened.
bool RequestClose(const std::string& display, unsigned long window);

}  // namespace testing_support
