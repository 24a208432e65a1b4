// One pass over the watched folder at a time: files seen twice unchanged are claimed, printed
// through their job, and finished into their result folder, or kept claimed for a retry.
#pragma once

#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/autoprint/AutoPrintSettings.h"
#include "appcore/autoprint/AutoPrintStatus.h"
#include "appcore/autoprint/AutomationRequests.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Tamsel {

class WatchedFolder {
public:
    using LocalNow = std::function<std::chrono::local_seconds()>;
    // The display name of a printer queue, or the queue's own name.
    using PrinterTitle = std::function<std::string(const std::string& queue)>;

    static const std::string& Unavailable();

    // Its events go to `line`, which the settings block shows too.
    WatchedFolder(AutomationRequests::PrintFile print, PrinterTitle title, LocalNow now,
        std::shared_ptr<AutoStatusLine> line = std::make_shared<AutoStatusLine>());

    // One pass with the settings as they are now; nothing when auto-print is off. Not reentrant:
    // the caller never starts a pass while one runs.
    void Pass();

    AutoPrintStatus Status() const { return line_->Current(); }

private:
    void Print(const AutoPrintSettings& settings, const std::string& claimPath);
    void Show(std::string text, bool error);

    AutomationRequests::PrintFile print_;
    PrinterTitle title_;
    LocalNow now_;
    // Size and last write time of each file at the pass before.
    std::map<std::string, std::pair<std::int64_t, std::chrono::system_clock::time_point>> seen_;
    std::shared_ptr<AutoStatusLine> line_;
};

}
