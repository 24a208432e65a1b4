// The compositing manager's selection, asked of the X server.
#include "platform/system/X11Compositor.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace Orvane::Platform::X11Compositor {
namespace {

// Names the selection after the screen, looks up its atom and asks the server for the owner; an
// owner means that a compositing manager runs. Each question waits for its reply, and a missing
// reply counts as no. Replies are allocated with malloc, hence the deleter.
struct FreeReply {
    void operator()(void* reply) const noexcept { std::free(reply); }
};

int ScreenOfDisplay()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1 and so the selection
    // _NET_WM_CM_S1. On failure no host was allocated, so there is nothing to free.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        return 0;
    }
    std::free(host);
    return screen;
}

}

bool Runs(xcb_connection_t& connection)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenOfDisplay());
    // Only an atom that exists: no compositing manager ever ran when nobody made it.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(&connection,
        xcb_intern_atom(&connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(&connection, xcb_get_selection_owner(&connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}
