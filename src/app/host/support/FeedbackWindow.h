// The feedback window: a kind, a text and attached files sent to the vendor after consent.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <string>

namespace Tamsel {

class UiContext;

class FeedbackWindow {
public:
    FeedbackWindow() = delete;

    // Shows the window over the owner until it closes; at once when a feedback window is already
    // open. The attachments belong to the window and are forgotten with it. UI thread only.
    static QCoro::Task<> Show(UiContext& context, QWidget* owner);

    // An attachment's size in the list: tenths of a megabyte with a decimal comma from 1 MiB on
    // ("1,5 МБ"), else whole kilobytes, at least 1 ("1 КБ").
    static std::string SupportReportSize(std::int64_t bytes);
};

}
