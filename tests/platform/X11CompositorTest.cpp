// Whether a compositing manager runs, on a display of the test's own: openbox composes nothing, and
// a client of the test takes the compositing manager's selection as a compositor would.
#include "platform/system/X11Compositor.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedVariable.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using Orvane::Platform::X11Compositor::Runs;

struct X11Disconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};
using X11Connection = std::unique_ptr<xcb_connection_t, X11Disconnect>;

X11Connection X11Connect(const std::string& display)
{
    X11Connection connection(xcb_connect(display.c_str(), nullptr));
    EXPECT_EQ(xcb_connection_has_error(connection.get()), 0) << display;
    return connection;
}

// Takes _NET_WM_CM_S0 for a window of its own, as a compositing manager of the first screen does;
// the selection goes with the connection.
X11Connection StandInCompositor(const std::string& display)
{
    X11Connection connection = X11Connect(display);
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, 0, nullptr);
    const std::string name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    EXPECT_NE(atom, nullptr);
    if (atom) {
        xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
        // Answered after the request before it: the selection is taken.
        std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        std::free(atom);
    }
    return connection;
}

TEST(X11Compositor, RunsWhileTheSelectionOfTheScreenTheDisplayNamesHasAnOwner)
{
    if (!TestSupport::PrivateDisplay::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const TestSupport::PrivateDisplay display;
    const ScopedVariable onDisplay("DISPLAY", display.Name());
    const X11Connection asking = X11Connect(display.Name());
    EXPECT_FALSE(Runs(*asking)) << "a window manager alone";

    X11Connection compositor = StandInCompositor(display.Name());
    EXPECT_TRUE(Runs(*asking));
    {
        const ScopedVariable otherScreen("DISPLAY", display.Name() + ".1");
        EXPECT_FALSE(Runs(*asking)) << "another screen's selection";
    }

    compositor.reset();
    bool gone = false;
    for (int turn = 0; turn < 100 && !gone; ++turn) {
        gone = !Runs(*asking);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << "the compositor's end";
}

}
