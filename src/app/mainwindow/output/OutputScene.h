// The scene of one label as it goes to a printer or a page: the scene every print road renders.
#pragma once

#include "core/document/DocumentFields.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Tamsel {

class TextShaper;

// Static; UI thread only (the shaper is the editor's).
class OutputScene {
public:
    static constexpr std::string_view UnencodableMessage
        = "Значение этикетки не подходит для штрихкода. Печать остановлена";

    // The label's fields filled as they print and, at a dpi above 0, its barcode modules snapped to
    // whole printer dots. A visible barcode whose value does not encode fails with
    // UnencodableMessage, so that no label leaves without a barcode it shows; a hidden one does
    // not matter. The scene is the caller's.
    static std::unique_ptr<Scene> Build(
        const Orvane::Core::DocumentFields::DocumentPtr& document, std::int32_t dpi, TextShaper* shaper);
};

}
