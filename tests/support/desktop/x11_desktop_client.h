#pragma once
// What the rest of an X desktop does to a window, done by a client of our
// own: the window manager's _NET_WM_PING, another program's window moved
// over it, and a look at the screen's pixels.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmor::testing {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class X11DesktopClient {
public:
    explicit X11DesktopClient(const std::string& display);
    ~X11DesktopClient();
    X11DesktopClient(const X11DesktopClient&) = delete;
    X11DesktopClient& operator=(const X11DesktopClient&) = delete;

    bool connected() const { return screen_ != nullptr; }
    int fd() const { return xcb_get_file_descriptor(connection_); }

    // Sends _NET_WM_PING to `window`; the answer carries `serial` back.
    void ping(xcb_window_t window, std::uint32_t serial);
    // Hands the serial of every answer to a ping that has come in so far.
    void takeAnswers(const std::function<void(std::uint32_t)>& answered);

    // Where `window` is on the screen; empty when it is not there.
    ScreenRect whereIs(xcb_window_t window);
    // The screen's pixels in `rect` as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels(const ScreenRect& rect);

    // A window of one colour that no window manager places, unmapped.
    xcb_window_t makePlainWindow(const ScreenRect& rect, std::uint32_t rgb);
    void show(xcb_window_t window);
    void moveTo(xcb_window_t window, int x, int y);

private:
    xcb_atom_t atom(const char* name);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t protocols_ = 0;
    xcb_atom_t ping_ = 0;
};

}  // namespace velmor::testing
