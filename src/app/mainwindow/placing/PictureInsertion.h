// Pictures put on the label: a PNG, a JPEG or a page of a PDF chosen in the file picker or dropped
// on the canvas, where it lands centred on the drop point; a label file dropped anywhere on the
// window opens. A part of the main window: each PDF step runs on a worker with a busy line in the
// status line that shows only after 350 ms, and a quit stops the step under way.
#pragma once

#include "core/measures/MmRect.h"
#include "documents/paths/Paths.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

class QPoint;
class QWidget;

namespace Tamsel {

class ShellServices;
class StatusLine;

// UI thread only; the services, the status line and the workspace outlive the part.
class PictureInsertion {
public:
    // What the part needs of the main window.
    struct Shell {
        // The canvas's scrolled view: a picture is taken only when dropped over it.
        const QWidget* Workspace = nullptr;
        // Opens a label file in a tab of its own, as the window's "open" does.
        std::function<void(const std::string& path)> OpenLabel;
    };

    // Makes the window take dropped files: pictures over the workspace while a label is open, label
    // files anywhere; none while an action runs, a native dialog stands or the picker runs. The PDF
    // steps' busy line shows in `statusLine`.
    PictureInsertion(ShellServices& services, StatusLine& statusLine, Shell shell);

    // The file picker "Изображение: PNG, JPEG или страница PDF", then the picture fitted into the
    // label; nothing when the label, tab or mode changed while the picker stood.
    QCoro::Task<> InsertFromPicker();
    // Before quitting: the PDF step under way is stopped and waited for, at most 2 s.
    QCoro::Task<> StopPdfForQuit();
    // That stop runs: the cancellation it causes is no error.
    bool StoppingPdf() const noexcept { return pdfStopping_; }

private:
    void AcceptFileDrops();
    bool OverWorkspace(const QPoint& at) const;
    // A PNG or a JPEG fitted into the label, or centred on the point; a PDF as one of its pages.
    // Nothing when the authoring context is no longer the one the request was made in.
    QCoro::Task<> InsertFile(std::string path, std::string context, std::optional<Orvane::Core::MmPoint> point);
    // A page of a PDF as a picture, named after the file and the page; "PDF изменился во время
    // выбора страницы" when the file changed while the page was being chosen.
    QCoro::Task<> InsertPdfPage(const Paths::Selection& file, std::string name, std::string context,
        std::optional<Orvane::Core::MmPoint> point);
    // One PDF step on a worker, the busy line shown when it takes longer than 350 ms.
    template <typename Result>
    QCoro::Task<Result> WithPdfWait(std::function<Result(std::stop_token)> step, std::shared_ptr<std::stop_source> stop);
    void ShowPdfWait(bool shown);

    ShellServices& services_;
    StatusLine& statusLine_;
    Shell shell_;
    // The PDF insertion under way, stopped by a quit; while the stop runs its cancellation is no error.
    std::shared_ptr<std::stop_source> pdfStop_;
    bool pdfStopping_ = false;
    // Made on the first PDF step that takes long, then kept hidden between steps.
    QPointer<QWidget> pdfWait_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
