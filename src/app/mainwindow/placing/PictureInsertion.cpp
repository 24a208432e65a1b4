// The picture tool's file picker and the files dropped on the window (PictureInsertion.h).
#include "mainwindow/placing/PictureInsertion.h"

#include "canvas/PaperCanvas.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "host/FileDropTarget.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"

#include <QDropEvent>
#include <QFileDialog>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace Tamsel {

namespace {

// Takes a picture path from the file dialog or from a drop on the window and hands it to the stage
// editor, or to the page step when it is a PDF. Both ways end in InsertFile, which gets the
// authoring context noted when the request was made and does nothing if that has changed since.
// Drops pass through three callbacks registered by the constructor: one reports an open native
// dialog or picker, one judges the path and position, one acts. Files are told apart by their
// lower-cased extension, not by their content.
std::string LowerExtensionOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // non-ASCII bytes become where char is signed. "Photo.JPG" gives ".jpg"; a name without a dot
    // gives an empty string, which matches no kind.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

bool PdfFile(const std::string& path)
{
    return LowerExtensionOf(path) == ".pdf";
}

bool PictureFile(const std::string& path)
{
    const std::string extension = LowerExtensionOf(path);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || PdfFile(path);
}

bool LabelFile(const std::string& path)
{
    // The extension is tested first, so the disk is asked only about .ov names; a folder called
    // "x.ov" is refused.
    return LowerExtensionOf(path) == ".ov" && std::filesystem::is_regular_file(path);
}

}

PictureInsertion::PictureInsertion(ShellServices& services, StatusLine& statusLine, Shell shell)
    : services_(services), statusLine_(statusLine), shell_(std::move(shell))
{
    AcceptFileDrops();
}

QCoro::Task<> PictureInsertion::InsertFromPicker()
{
    // Taken before the dialog opens, so that InsertFile compares with the context the user asked
    // from, not the one current when the dialog closes.
    const std::string context = services_.Author().Context();
    // Named, not a temporary of the awaited call: g++ 12 destroys those twice in a coroutine.
    std::function<QCoro::Task<QString>()> picker = [this]() -> QCoro::Task<QString> {
        co_return QFileDialog::getOpenFileName(
            &services_.Window(), QStringLiteral("Изображение: PNG, JPEG или страница PDF"), QString(),
            QStringLiteral("PNG / JPEG / PDF (*.png *.jpg *.jpeg *.pdf)"));
    };
    const QString chosen = co_await services_.Context().NativeDialog<QString>(std::move(picker));
    if (chosen.isEmpty()) {
        co_return;
    }
    co_await InsertFile(chosen.toStdString(), context, std::nullopt);
}

QCoro::Task<> PictureInsertion::InsertFile(std::string path, std::string context, std::optional<Orvane::Core::MmPoint> point)
{
    StageEditor& author = services_.Author();
    // Another label, tab or mode meanwhile: the picture was meant for the one that is gone.
    if (author.Context() != context) {
        co_return;
    }
    const Paths::Selection file(path, false);
    if (PdfFile(path)) {
        co_await InsertPdfPage(file, std::filesystem::path(path).filename().string(), context, point);
        co_return;
    }
    author.Import(file, point);
    services_.Canvas().setFocus(Qt::OtherFocusReason);
}

bool PictureInsertion::OverWorkspace(const QPoint& at) const
{
    const QWidget& viewer = *shell_.Workspace;
    // The viewer's corner is mapped into window coordinates, the ones the drop position uses. A
    // viewer at (200, 80) sized 800 by 600 takes points up to (999, 679).
    return QRect(viewer.mapTo(&services_.Window(), QPoint()), viewer.size()).contains(at);
}

void PictureInsertion::AcceptFileDrops()
{
    FileDrops::Accept(
        services_.Window(), services_.Context(),
        [this] { return services_.Context().NativeDialogDepth() > 0 || services_.Context().Styles().PickerRunning(); },
        [this](const std::string& path, const QDropEvent& event) {
            if (services_.Busy()) {
                return false;
            }
            // Tested before the picture rules, since a label file needs neither an open document
            // nor a position over the workspace.
            if (LabelFile(path)) {
                return true;
            }
            return PictureFile(path) && services_.Author().Document()->CurrentShared() != nullptr
                && OverWorkspace(event.position().toPoint());
        },
        [this](std::string path, const QDropEvent& event) -> QCoro::Task<> {
            if (LabelFile(path)) {
                shell_.OpenLabel(path);
                co_return;
            }
            PaperCanvas& canvas = services_.Canvas();
            // The event is read here, before the wait, and the point is kept by value, so the
            // insertion does not depend on the event's lifetime.
            const Orvane::Core::MmPoint point = canvas.ToMM(canvas.mapFrom(&services_.Window(), event.position()));
            const std::string context = services_.Author().Context();
            std::function<QCoro::Task<>()> insert = [this, path, context, point] {
                return InsertFile(path, context, point);
            };
            co_await services_.Execute(std::move(insert));
        });
}

}
