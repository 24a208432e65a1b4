// Whether a scene body's text can be written, found without writing it.
#include "rendering/scene/digest/FiniteRows.h"

#include "core/services/TamselError.h"
#include "rendering/scene/digest/RenderingRows.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace Orvane::Rendering::FiniteRows {
namespace {

// Visits every member as the writer does; only floating values can fail. Path data made from
// numbers was refused when not finite, and path text given as it is holds no numbers to write.
struct FiniteMembers {
    template <class Value>
    void operator()(std::string_view, const Value& value) const
    {
        Check(value);
    }

    static void Check(double value)
    {
        if (!std::isfinite(value)) {
            throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
        }
    }
    static void Check(float value) { Check(double(value)); }
    static void Check(const TextStyleRow& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    static void Check(const ImageRow& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    static void Check(const Tamsel::ScenePath& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    static void Check(const Tamsel::GlyphRecord& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    static void Check(const Tamsel::BarcodeRecord& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    static void Check(const Tamsel::VectorRect& row) { RenderingRows::ForEachMember(FiniteMembers{}, row); }
    template <class Item>
    static void Check(const std::vector<Item>& items)
    {
        for (const Item& item : items) {
            Check(item);
        }
    }
    template <class Item>
    static void Check(const std::shared_ptr<const std::vector<Item>>& items)
    {
        if (items) {
            Check(*items);
        }
    }
    // Texts, flags, integers and path data.
    template <class Other>
    static void Check(const Other&)
    {
    }
};

}

void Require(const SceneBody& body)
{
    RenderingRows::ForEachMember(FiniteMembers{}, body);
}

}
