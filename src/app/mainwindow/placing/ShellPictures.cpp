// Pictures put on the label: a PNG, a JPEG or a page of a PDF chosen in the file picker or dropped on
// the canvas, where it lands centred on the drop point; a label file dropped anywhere on the window opens.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "documents/paths/Paths.h"
#include "host/FileDropTarget.h"
#include "toolkit/scrolling/UScroll.h"

#include <QDropEvent>
#include <QFileDialog>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Tamsel {

namespace {

std::string LowerExtensionOf(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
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
    return LowerExtensionOf(path) == ".ov" && std::filesystem::is_regular_file(path);
}

}

QCoro::Task<> TamselShell::InsertEditorImage()
{
    const std::string context = author_.Context();
    // Named, not a temporary of the awaited call: g++ 12 destroys those twice in a coroutine.
    std::function<QCoro::Task<QString>()> picker = [this]() -> QCoro::Task<QString> {
        co_return QFileDialog::getOpenFileName(
            this, QStringLiteral("Изображение: PNG, JPEG или страница PDF"), QString(),
            QStringLiteral("PNG / JPEG / PDF (*.png *.jpg *.jpeg *.pdf)"));
    };
    const QString chosen = co_await context_.NativeDialog<QString>(std::move(picker));
    if (chosen.isEmpty()) {
        co_return;
    }
    co_await InsertImageFile(chosen.toStdString(), context, std::nullopt);
}

QCoro::Task<> TamselShell::InsertImageFile(std::string path, std::string context, std::optional<Orvane::Core::MmPoint> point)
{
    // Another label, tab or mode meanwhile: the picture was meant for the one that is gone.
    if (author_.Context() != context) {
        co_return;
    }
    const Paths::Selection file(path, false);
    if (PdfFile(path)) {
        co_await InsertPdfPage(file, std::filesystem::path(path).filename().string(), context, point);
        co_return;
    }
    author_.Import(file, point);
    canvas_->setFocus(Qt::OtherFocusReason);
}

bool TamselShell::OverWorkspace(const QPoint& at) const
{
    const QWidget& viewer = scrollHost_->View();
    return QRect(viewer.mapTo(this, QPoint()), viewer.size()).contains(at);
}

void TamselShell::SetupFileDrops()
{
    FileDrops::Accept(
        *this, context_, [this] { return context_.NativeDialogDepth() > 0 || styles_.PickerRunning(); },
        [this](const std::string& path, const QDropEvent& event) {
            if (busy_) {
                return false;
            }
            if (LabelFile(path)) {
                return true;
            }
            return PictureFile(path) && author_.Document()->CurrentShared() != nullptr
                && OverWorkspace(event.position().toPoint());
        },
        [this](std::string path, const QDropEvent& event) -> QCoro::Task<> {
            if (LabelFile(path)) {
                OpenPath(path);
                co_return;
            }
            const Orvane::Core::MmPoint point = canvas_->ToMM(canvas_->mapFrom(this, event.position()));
            const std::string context = author_.Context();
            std::function<QCoro::Task<>()> insert = [this, path, context, point] {
                return InsertImageFile(path, context, point);
            };
            co_await Execute(std::move(insert));
        });
}

}
