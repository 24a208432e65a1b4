// The "О программе" window.
#include "host/PlatformAbout.h"

#include "appcore/host/start/Program.h"
#include "core/services/TamselError.h"
#include "platform/files/InputFile.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace Tamsel {

namespace {

// Shows the program's icon, name and version in a modal dialog and keeps the caller waiting until
// it closes. Show first looks for a window already open in the context, then loads the icon, and
// only then creates the dialog, so a failed load leaves nothing to take down. Content stacks the
// three parts in a column, the context's panel wraps them, and the dialog takes its height from
// the finished layout.
constexpr int Width = 360;
constexpr int IconSide = 96;
// Far above any icon of 128 × 128 pixels.
constexpr std::size_t IconLimit = 4 * 1024 * 1024;

QImage Icon()
{
    // One byte beyond the limit is asked for, so a file that is too large shows as 4194305 bytes
    // without being read whole.
    const std::string bytes = Orvane::Platform::InputFile::Open(PlatformAbout::IconPath()).ReadAtMost(IconLimit + 1);
    QImage picture;
    // The size is tested first, so the decoder is not given an oversized file and the cast to int
    // cannot overflow. An empty file fails in the decoder and ends in the same error.
    if (bytes.size() > IconLimit
        || !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
        throw InvalidDataError("Не удалось прочитать значок программы.");
    }
    return picture;
}

QWidget* Content(UiContext& context, const QImage& icon)
{
    auto* stack = new QWidget;
    auto* layout = StackLayout(stack, QMargins(20, 28, 20, 32));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("about.icon"));
    // Drawn at the screen's pixel density, so the 96 points stay sharp on a scaled screen.
    const double density = stack->devicePixelRatioF();
    // At a density of 1.5 the picture is scaled to 144 × 144 pixels and then marked as 1.5, so it
    // still takes 96 points in the layout.
    QPixmap scaled = QPixmap::fromImage(icon.scaled(QSize(IconSide, IconSide) * density, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(density);
    picture->setPixmap(scaled);
    picture->setFixedSize(IconSide, IconSide);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* name = new DesignKit::TokenText(context, "Text", QStringLiteral("Ziver Quorin"), 17);
    name->setObjectName(QStringLiteral("about.name"));
    name->SetWeight(600);
    name->SetAlignment(Qt::AlignHCenter);
    layout->addSpacing(14);
    layout->addWidget(name);
    auto* version = new DesignKit::TokenText(
        context, "TextMuted", QStringLiteral("Версия ") + QString::fromStdString(Program::DisplayVersion()), 13);
    version->setObjectName(QStringLiteral("about.version"));
    version->SetAlignment(Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(version);
    return stack;
}

}

std::string PlatformAbout::IconPath()
{
    return Orvane::Platform::PathText::Join(Orvane::Platform::KnownFolders::Program(), "Resources/app-icon-128.png");
}

QCoro::Task<> PlatformAbout::Show(UiContext& context, QWidget* owner)
{
    // The id must stay the same as the one given to Dialogs::Create below, or a second window
    // would open.
    if (QWidget* open = context.VisibleWindow("about")) {
        open->raise();
        open->activateWindow();
        co_return;
    }
    const QImage icon = Icon();
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, "about", "О программе", Width, 260);
    Dialogs::CloseOnly(*window);
    window->setMinimumSize(0, 0);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(context.Panel("about.root", "О программе", Content(context, icon), "body"));
    // Not resizable, as high as its content at its width.
    window->setFixedSize(Width, window->sizeHint().height());
    // Ownership is given away here, so filling and sizing the window has to come before this line.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
