// Owning handles for the GEOS C API, so that every context and geometry is released on every path.
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>
#include <string_view>

namespace Orvane::Rendering::Geometry {

class GeosContext;

struct GeometryDeleter {
    GEOSContextHandle_t handle = nullptr;
    void operator()(GEOSGeometry* geometry) const noexcept { GEOSGeom_destroy_r(handle, geometry); }
};
using GeometryPtr = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

struct CoordinatesDeleter {
    GEOSContextHandle_t handle = nullptr;
    void operator()(GEOSCoordSequence* sequence) const noexcept { GEOSCoordSeq_destroy_r(handle, sequence); }
};
using CoordinatesPtr = std::unique_ptr<GEOSCoordSequence, CoordinatesDeleter>;

struct TreeDeleter {
    GEOSContextHandle_t handle = nullptr;
    void operator()(GEOSSTRtree* tree) const noexcept { GEOSSTRtree_destroy_r(handle, tree); }
};
using TreePtr = std::unique_ptr<GEOSSTRtree, TreeDeleter>;

// One GEOS context per operation: contexts are not shared between threads, and the message of
// the last failure stays with the operation that caused it.
class GeosContext {
public:
    GeosContext();
    ~GeosContext();
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t Handle() const { return handle_; }

    // Takes ownership of a geometry returned by GEOS; a null result (GEOS failed) throws
    // "GEOMETRY_OPERATION" with the operation and GEOS's message as field.
    GeometryPtr Own(GEOSGeometry* geometry, std::string_view operation) const;
    CoordinatesPtr Own(GEOSCoordSequence* sequence, std::string_view operation) const;
    TreePtr Own(GEOSSTRtree* tree, std::string_view operation) const;

    // Throws "GEOMETRY_OPERATION" for the operation when a GEOS call reported failure.
    [[noreturn]] void Fail(std::string_view operation) const;

private:
    static void OnError(const char* message, void* context);

    GEOSContextHandle_t handle_;
    std::string lastError_;
};

}
