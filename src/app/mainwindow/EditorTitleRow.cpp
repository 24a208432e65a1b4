/*
 * Builds a title row of fixed height from a styled panel that holds the window caption, with the
 * caption buttons laid over it, and keeps both up to date by filtering events. Painting is driven
 * by the style engine's PaintApplied and by the window being shown, activated or deactivated. The
 * subscription token is zero while the row is not subscribed, which lets Listen and StopListening
 * be called repeatedly. Closing the window drops the subscription and showing it takes it up
 * again.
 */
#include "mainwindow/EditorTitleRow.h"

#include "appearance/elements/PartContract.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/frame/WindowCaption.h"
#include "toolkit/windows/frame/WindowTitleBar.h"

#include <QEvent>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

UiDescriptor TitleBackdropDescriptor()
{
    UiDescriptor descriptor = UiContext::Describe(
        "editor.title.backdrop", "Фон строки заголовка", "panel", "titleBackdrop", std::nullopt, false, true, false);
    descriptor.Parts = {PartContract::Backing("Фон строки заголовка", {"normal", "inactive"})};
    return descriptor;
}

}

EditorTitleRow::EditorTitleRow(UiContext& context, QWidget& window)
    : QObject(&window)
    , context_(context)
    , window_(window)
    , stylesLifetime_(context.Styles().Lifetime())
{
    auto* inner = new QWidget;
    inner->setFixedHeight(Height);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(new WindowCaption(window));
    backdrop_ = new UPanel(context, TitleBackdropDescriptor(), inner, QMargins());
    backdrop_->setFixedHeight(Height);
    // Over the backdrop's right end, where the caption leaves them room.
    buttons_ = new CaptionButtons(window, backdrop_);
    WindowTitleBar::Attach(context, window, *backdrop_, Height);
    backdrop_->installEventFilter(this);
    buttons_->installEventFilter(this);
    window.installEventFilter(this);
    Listen();
}

EditorTitleRow::~EditorTitleRow() { StopListening(); }

void EditorTitleRow::FollowRoot(UPanel& root)
{
    root_ = &root;
    Paint();
}

void EditorTitleRow::Paint()
{
    backdrop_->Binding().Apply(false);
    // The pointer is null before FollowRoot and again once the panel is destroyed; the window then
    // keeps the palette it last had.
    if (root_) {
        QPalette palette = window_.palette();
        palette.setBrush(QPalette::Window, root_->Background());
        window_.setPalette(palette);
        window_.setAutoFillBackground(true);
    }
}

void EditorTitleRow::PlaceButtons()
{
    // No layout manages the buttons, so their place is worked out here: on a backdrop 800 wide,
    // buttons that ask for 120 start at x 680.
    const int width = buttons_->sizeHint().width();
    buttons_->setGeometry(backdrop_->width() - width, 0, width, Height);
    buttons_->raise();
}

void EditorTitleRow::Listen()
{
    if (paintApplied_ == 0) {
        paintApplied_ = context_.Styles().PaintApplied.Subscribe([this] { Paint(); });
    }
}

void EditorTitleRow::StopListening()
{
    // When the style engine's lifetime marker has expired, the engine is not touched and the token
    // is simply forgotten.
    if (paintApplied_ != 0 && !stylesLifetime_.expired()) {
        context_.Styles().PaintApplied.Unsubscribe(paintApplied_);
    }
    paintApplied_ = 0;
}

bool EditorTitleRow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == backdrop_ && type == QEvent::Resize) || (watched == buttons_ && type == QEvent::LayoutRequest)) {
        PlaceButtons();
    } else if (watched == &window_) {
        if (type == QEvent::Show) {
            // A window closed and shown again hears the style passes again.
            Listen();
            Paint();
        } else if (type == QEvent::ActivationChange) {
            Paint();
        } else if (type == QEvent::Close) {
            StopListening();
        }
    }
    // False lets the watched object handle the event as usual; the row just looks on.
    return false;
}

}
