// Ready label scenes printed as pages of their own size through the system print dialog: the way
// reprints and exported sheets reach an ordinary printer.
#pragma once

#include "appcore/plans/SoftwarePrintPlan.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class PrintEntry;
class Scene;

class PrintScenes {
public:
    PrintScenes() = delete;

    // One page per scene: its size in millimetres, its digest, one copy; scale "100%", no margin.
    static SoftwarePrintPlan PlanOf(const std::vector<std::unique_ptr<Scene>>& scenes, std::string purpose);

    // Prints `scenes` (the caller's, kept alive and undisposed until the task ends) through the
    // system print dialog over `owner`, never offering the label printer. True when printed.
    static QCoro::Task<bool> Print(
        PrintEntry& entry, QWidget* owner, const std::vector<std::unique_ptr<Scene>>& scenes, std::string purpose);
};

}
