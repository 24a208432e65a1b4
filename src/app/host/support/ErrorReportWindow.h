// The small window through which the user gets a support report to the vendor: after a fault, or
// at any time on request. It says what the report holds, takes a comment, previews, saves and sends.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <string>

namespace Tamsel {

class UiContext;

class ErrorReportWindow {
public:
    ErrorReportWindow() = delete;

    // UTF-16 units the comment field takes.
    static constexpr int CommentLimit = 2000;

    // Builds the report (SupportReport::Current) and shows the window over the owner until it
    // closes; at once when an error report window is already open. After a fault it explains the
    // fault and whether the work was saved; on request it lists what the report holds and offers
    // saving. A failure while opening (building the report) goes to the caller. UI thread only.
    static QCoro::Task<> Show(UiContext& context, QWidget* owner, bool afterFault);

    // The explanation by the UI-thread faults of this run and whether the work was saved after the last.
    static std::string FaultText(std::int32_t faultCount, bool workSaved);
    // This computer's operating system as the window shows it.
    static std::string SystemName();
    // What is saved: the report alone for a blank comment; otherwise the report without trailing
    // white space, "\n\nКомментарий:\n", the trimmed comment and a line feed.
    static std::string Outgoing(const std::string& report, const std::string& comment);

    // The report read-only in a window over the owner; completes when that window closes.
    static QCoro::Task<> Preview(UiContext& context, QWidget* owner, std::string report);
};

}
