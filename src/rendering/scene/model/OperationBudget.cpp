// The application's operation budget: every charge counts into one capped operation accounting.
#include "rendering/scene/model/OperationBudget.h"

#include "rendering/scene/model/RenderNumbers.h"

namespace Tamsel {

void OperationBudget::Reserve(std::int64_t bytes)
{
    accounting_.Reserve(bytes);
}

void OperationBudget::Path(const Orvane::Rendering::Geometry::Path& path)
{
    RenderNumbers::Path(path);
    ReplayPath(BudgetPointCount(path));
}

void OperationBudget::ReplayPath(std::int32_t pointCount)
{
    accounting_.Reserve(ReplayPathBytes(pointCount));
}

}
