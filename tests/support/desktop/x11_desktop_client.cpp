/*
 * Acts as a second X client beside the window under test. It sends _NET_WM_PING and collects the
 * answers, reports where a window sits relative to the root window, reads the root window's
 * pixels, and creates and moves plain override-redirect windows. One connection, with the root
 * screen found at construction, serves every method, and the two atoms are looked up once there.
 * xcb buffers requests, so each method that sends one flushes before it returns. Ping answers
 * reach this client only because the constructor asks for structure events on the root window.
 */
#include "x11_desktop_client.h"

#include <cstdlib>
#include <cstring>

namespace velmor::testing {

X11DesktopClient::X11DesktopClient(const std::string& display)
{
    connection_ = xcb_connect(display.c_str(), nullptr);
    // On a failed connection screen_ stays null, which is what connected() reports. The connection
    // object is still kept, so the destructor releases it.
    if (xcb_connection_has_error(connection_))
        return;
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    protocols_ = atom("WM_PROTOCOLS");
    ping_ = atom("_NET_WM_PING");
    // A client answers a ping by sending it back to the root window, for
    // whoever redirects its substructure (the window manager) or watches its
    // structure (we).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

X11DesktopClient::~X11DesktopClient()
{
    xcb_disconnect(connection_);
}

xcb_atom_t X11DesktopClient::atom(const char* name)
{
    // only_if_exists is 0, so the server creates the atom if it does not know it yet; a null reply
    // gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

void X11DesktopClient::ping(xcb_window_t window, std::uint32_t serial)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols_;
    // The timestamp field carries our serial: the client sends the message
    // back as it came.
    event.data.data32[0] = ping_;
    event.data.data32[1] = serial;
    event.data.data32[2] = window;
    // With no event mask, the message goes to the client that created the window rather than to
    // clients listening on it.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

void X11DesktopClient::takeAnswers(const std::function<void(std::uint32_t)>& answered)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent through SendEvent, as every ping answer is, so it is
        // masked off before the type is compared.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // Only a ping answer sent to the root window counts, and the serial comes back in the
            // second data word.
            if (message->window == screen_->root && message->type == protocols_ && message->data.data32[0] == ping_)
                answered(message->data.data32[1]);
        }
        std::free(event);
    }
}

ScreenRect X11DesktopClient::whereIs(xcb_window_t window)
{
    ScreenRect rect;
    // The size comes from the geometry reply. The position comes from translating the window's
    // origin into root coordinates, since the geometry's own x and y are relative to the parent.
    // If either reply is missing, as for a window that is gone, the rect stays all zeros.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr);
    if (geometry && origin)
        rect = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    std::free(geometry);
    std::free(origin);
    return rect;
}

std::vector<std::uint32_t> X11DesktopClient::pixels(const ScreenRect& rect)
{
    std::vector<std::uint32_t> out;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(rect.x),
                      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), ~0u),
        nullptr);
    // A 24-bit screen sends 32 bits a pixel, rows without padding.
    if (image && image->depth == 24) {
        // Example: a 4x3 rect needs 12 pixels, so the reply must hold at least 48 bytes. A shorter
        // reply, or any depth other than 24, gives an empty vector.
        const std::size_t count = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
        if (static_cast<std::size_t>(xcb_get_image_data_length(image)) >= count * 4) {
            out.resize(count);
            std::memcpy(out.data(), xcb_get_image_data(image), count * 4);
            // Clears the top byte of each pixel, so only the 0xRRGGBB part is kept.
            for (std::uint32_t& pixel : out)
                pixel &= 0xffffff;
        }
    }
    std::free(image);
    return out;
}

xcb_window_t X11DesktopClient::makePlainWindow(const ScreenRect& rect, std::uint32_t rgb)
{
    const xcb_window_t window = xcb_generate_id(connection_);
    // The values follow the order of the mask bits: the background pixel first, then
    // override-redirect set to 1, which keeps a window manager from placing or framing the window.
    const std::uint32_t values[] = {rgb, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, static_cast<std::int16_t>(rect.x),
                      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                      static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_flush(connection_);
    return window;
}

void X11DesktopClient::show(xcb_window_t window)
{
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
}

void X11DesktopClient::moveTo(xcb_window_t window, int x, int y)
{
    // x comes before y, matching their order in the mask.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection_);
}

}  // namespace velmor::testing
