// Whether a compositing manager runs on an X11 display: by the desktop's own convention (EWMH), a
// compositing manager owns the selection _NET_WM_CM_S<screen>. Without one, the pixels a window
// leaves transparent show black instead of what lies behind it.
#pragma once

struct xcb_connection_t;

namespace Orvane::Platform::X11Compositor {

// On the screen the DISPLAY variable names (0 when it names none), asked over the caller's
// connection; false when the server answers neither question.
bool Runs(xcb_connection_t& connection);

}
