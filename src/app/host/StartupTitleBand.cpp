// The title bar of the start-up windows.
#include "host/StartupTitleBand.h"

#include "host/StartupLook.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/frame/WindowCaption.h"
#include "toolkit/windows/frame/WindowEdge.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace Tamsel {

// Gives a start-up window a drawn title bar in place of the system's. Wrap is the way in: it makes
// the window frameless, builds the band and stacks band, line and content in the window. The band
// paints its own background and turns a left press into a move of the window. Colours are looked
// up once from the theme, so a later change of theme does not reach them.
StartupTitleBand::StartupTitleBand(QWidget& window, const std::string& theme)
    : window_(window)
    , chrome_(StartupLook::Colour("Chrome", theme))
    , buttons_(new CaptionButtons(window, this))
{
    setObjectName(QStringLiteral("startup.titleBand"));
    setFixedHeight(Height);
    auto* caption = new WindowCaption(window, this);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, StartupLook::Colour("Text", theme));
    caption->setPalette(palette);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(caption, 1);
    row->addWidget(buttons_, 0, Qt::AlignRight | Qt::AlignTop);
}

StartupTitleBand& StartupTitleBand::Wrap(QWidget& window, QWidget* content, const std::string& theme)
{
    Dialogs::CloseOnly(window);
    // Qt hides a visible window when its flags change, so Wrap belongs before the window is shown.
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    auto* band = new StartupTitleBand(window, theme);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("startup.titleLine"));
    line->setFixedHeight(1);
    // A plain child widget does not fill its background by itself; without this the line's colour
    // would not appear.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, StartupLook::Colour("Line", theme));
    line->setPalette(palette);
    auto* stack = StackLayout(&window);
    stack->addWidget(band);
    stack->addWidget(line);
    stack->addWidget(content, 1);
    // The edge has the same colour for either value of the flag.
    WindowEdge::Attach(window, [line = StartupLook::Colour("Line", theme)](bool) { return line; });
    return *band;
}

void StartupTitleBand::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), chrome_);
}

void StartupTitleBand::mousePressEvent(QMouseEvent* event)
{
    // A frameless window moves only when the platform is asked to move it.
    if (event->button() == Qt::LeftButton && window_.windowHandle() && window_.windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    // Reached for other buttons, before a native window exists, or when the platform declines the
    // move.
    QWidget::mousePressEvent(event);
}

}
