// Owners of the Cairo objects that drawing makes, and the check that turns a Cairo failure into an error.
#include "rendering/drawing/CairoHandles.h"

#include <new>
#include <stdexcept>
#include <string>

namespace Orvane::Rendering::Cairo {

void Require(cairo_status_t status)
{
    if (status == CAIRO_STATUS_SUCCESS) {
        return;
    }
    if (status == CAIRO_STATUS_NO_MEMORY) {
        throw std::bad_alloc();
    }
    throw std::runtime_error(std::string("Cairo: ") + cairo_status_to_string(status));
}

Surface Own(cairo_surface_t* surface)
{
    Surface owned(surface);
    Require(cairo_surface_status(owned.get()));
    return owned;
}

Context Own(cairo_t* context)
{
    Context owned(context);
    Require(cairo_status(owned.get()));
    return owned;
}

Pattern Own(cairo_pattern_t* pattern)
{
    Pattern owned(pattern);
    Require(cairo_pattern_status(owned.get()));
    return owned;
}

}
