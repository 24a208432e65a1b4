// Owning handles for the GEOS C API, so that every context and geometry is released on every path.
#include "rendering/geometry/GeosHandles.h"

#include "core/services/TamselError.h"

#include <new>

namespace Orvane::Rendering::Geometry {

// Ties raw GEOS results to owning pointers and turns failures into exceptions. GEOS reports an
// error through OnError, which stores its message; a null result given to Own then reaches Fail,
// which throws with that message. Pointers must be destroyed before their context, since their
// deleters use its handle.
GeosContext::GeosContext()
    : handle_(GEOS_init_r())
{
    if (handle_ == nullptr) {
        throw std::bad_alloc();
    }
    // GEOS keeps this address for its callbacks, so the object must not move.
    GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::OnError, this);
}

GeosContext::~GeosContext()
{
    GEOS_finish_r(handle_);
}

void GeosContext::OnError(const char* message, void* context)
{
    static_cast<GeosContext*>(context)->lastError_ = message != nullptr ? message : "";
}

void GeosContext::Fail(std::string_view operation) const
{
    // A stored message "bad ring" turns "intersection" into "intersection: bad ring".
    std::string field(operation);
    if (!lastError_.empty()) {
        field += ": " + lastError_;
    }
    throw Tamsel::TamselError("GEOMETRY_OPERATION", field);
}

GeometryPtr GeosContext::Own(GEOSGeometry* geometry, std::string_view operation) const
{
    if (geometry == nullptr) {
        Fail(operation);
    }
    return GeometryPtr(geometry, GeometryDeleter {handle_});
}

CoordinatesPtr GeosContext::Own(GEOSCoordSequence* sequence, std::string_view operation) const
{
    if (sequence == nullptr) {
        Fail(operation);
    }
    return CoordinatesPtr(sequence, CoordinatesDeleter {handle_});
}

TreePtr GeosContext::Own(GEOSSTRtree* tree, std::string_view operation) const
{
    if (tree == nullptr) {
        Fail(operation);
    }
    return TreePtr(tree, TreeDeleter {handle_});
}

}
