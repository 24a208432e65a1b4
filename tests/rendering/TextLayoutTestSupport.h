// Shared helpers of the layout and shaping tests: an engine over the shipped fonts, a budget that
// logs its charges, and short forms of layout calls.
#pragma once

#include "FontTestSupport.h"

#include "support/Failures.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/RecordingBudget.h"
#include "rendering/text/ShapedGlyphs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LayoutTests {

using namespace FontTests;
using Orvane::Core::Json;
using Orvane::Rendering::TextLayout;
using Frame = TextEngine::TextFrame;

// Logs every charge in the recorded form: bytes as they are, paths and replayed paths as the
// complement of their point count, so that a replay logs exactly what the first layout logged.
class ChargeLog final : public Tamsel::ITextBudget {
public:
    std::vector<std::int64_t> charges;
    // Charges logged before a charge is refused; none: never refuse.
    std::optional<std::size_t> refuseAfter;

    void Reserve(std::int64_t bytes) override { Log(bytes); }
    void Path(const Orvane::Rendering::Geometry::Path& path) override
    {
        Log(~std::int64_t{Tamsel::BudgetPointCount(path)});
    }
    void ReplayPath(std::int32_t pointCount) override { Log(~std::int64_t{pointCount}); }

private:
    void Log(std::int64_t charge)
    {
        if (refuseAfter && charges.size() >= *refuseAfter) {
            throw Tamsel::TamselError("OPERATION_STAGING_CAP", "");
        }
        charges.push_back(charge);
    }
};

using TestSupport::CodeAndFieldOf;

inline std::u16string U16(const std::string& utf8)
{
    return Orvane::Core::Utf16::ToUtf16(utf8);
}

// An engine whose system has no fonts: every element resolves to the built-in Inter.
class LayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<Orvane::Rendering::RenderingSession> session = MakeSession(std::make_shared<FakeFontSource>());
    TextEngine* engine = &session->Engine();

    void UseSession(std::unique_ptr<Orvane::Rendering::RenderingSession> other)
    {
        session = std::move(other);
        engine = &session->Engine();
    }

    TextLayout Lay(const std::string& text, Frame frame, const Json& element, float size = 10,
                   std::int32_t glyphLimit = 100'000)
    {
        ChargeLog budget;
        return engine->LayoutNow("t1", text, frame, glyphLimit, budget, size, &element);
    }

    // The width of the text on one line, as the line breaker measures it (no kerning).
    float Width(const std::string& text, float size = 10)
    {
        return static_cast<float>(engine->Measure(text, size, nullptr).width);
    }

    std::vector<std::int32_t> LineEnds(const TextLayout& layout) { return *layout.LineEnds; }

    const std::string& InterHash() { return engine->DefaultFont().Hash(); }
    const std::string& CjkHash() { return engine->FallbackFont().Hash(); }
};

inline Orvane::Rendering::Geometry::RectF Bounds(const Tamsel::ScenePath& path)
{
    return Orvane::Rendering::Geometry::TightBounds(path.Parse());
}

}
