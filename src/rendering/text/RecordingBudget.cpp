// A text budget that passes every charge on to another budget and records it for replaying.
#include "rendering/text/RecordingBudget.h"

namespace Orvane::Rendering {

void TextEngine::RecordingBudget::Reserve(std::int64_t bytes)
{
    inner_.Reserve(bytes);
    charges_.push_back(bytes);
}

void TextEngine::RecordingBudget::Path(const Geometry::Path& path)
{
    inner_.Path(path);
    // The complement keeps a path of no points apart from a reservation of no bytes.
    charges_.push_back(~std::int64_t{Tamsel::BudgetPointCount(path)});
}

void TextEngine::RecordingBudget::ReplayPath(std::int32_t pointCount)
{
    inner_.ReplayPath(pointCount);
    charges_.push_back(~std::int64_t{pointCount});
}

}
