// Owners of the Cairo objects that drawing makes, and the check that turns a Cairo failure into an error.
#pragma once

#include <cairo.h>

#include <memory>

namespace Orvane::Rendering::Cairo {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const noexcept { cairo_destroy(context); }
};
struct PatternRelease {
    void operator()(cairo_pattern_t* pattern) const noexcept { cairo_pattern_destroy(pattern); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

// Throws std::bad_alloc for CAIRO_STATUS_NO_MEMORY and std::runtime_error with Cairo's text for
// any other failure; nothing on success.
void Require(cairo_status_t status);

// Each of these takes over the new object first, so that it is destroyed even when it is already in
// an error state, and then fails like Require.
Surface Own(cairo_surface_t* surface);
Context Own(cairo_t* context);
Pattern Own(cairo_pattern_t* pattern);

// Saves the context's state and restores it on every way out of the scope. Cairo keeps the current
// path outside the saved state: drawing starts every path it builds afresh.
class SavedState {
public:
    explicit SavedState(cairo_t* context) noexcept
        : context_(context)
    {
        cairo_save(context_);
    }
    ~SavedState() { cairo_restore(context_); }

    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* context_;
};

}
