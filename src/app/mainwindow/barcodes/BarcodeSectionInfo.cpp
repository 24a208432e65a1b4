// The status strip's popover that tells what the barcode check covers, under its info button.
#include "mainwindow/barcodes/BarcodeSection.h"

#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int BarcodeInfoWidth = 300;

// Lets a closed popover go, gives the focus back to the info button after Escape, and keeps the
// press on the button that closes the popover from opening it again at once.
class BarcodeInfoWatch final : public QObject {
public:
    // Child of the flyout, so the watch goes with it. The surface is watched too because it holds
    // the keyboard focus, and Escape arrives there.
    BarcodeInfoWatch(QWidget& flyout, QWidget& surface, UButton& button)
        : QObject(&flyout)
        , button_(&button)
    {
        flyout.installEventFilter(this);
        surface.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* flyout = static_cast<QWidget*>(parent());
        // True ends the event here, so Escape closes the popover and does nothing further. The
        // button is held by a QPointer because it may be gone by then.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            flyout->hide();
            if (button_) {
                button_->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
        // Deleted later, not at once, because the flyout is still delivering its own hide event.
        // Any way of closing passes here, so hiding is all a caller has to do.
        if (watched == flyout && event->type() == QEvent::Hide) {
            flyout->deleteLater();
        } else if (watched == flyout && event->type() == QEvent::MouseButtonPress && button_) {
            // A popup also receives the press made outside it. Qt would replay that press to the
            // button, whose click finds the popover already hidden and would open a new one; the
            // attribute stops the replay for this press.
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (button_->rect().contains(button_->mapFromGlobal(global))) {
                flyout->setAttribute(Qt::WA_NoMouseReplay);
            }
        }
        return false;
    }

private:
    QPointer<UButton> button_;
};

// Under the button with the card's box ending where the button ends, kept on its screen.
QPoint BarcodeInfoPlace(const QWidget& button, const DesignKit::TokenBox& card, QSize size)
{
    // The margin is left out of the alignment, so the visible box and not its outer edge meets the
    // button. With the button ending at 500, a width of 320 and a right margin of 10, x is 500 -
    // 310 = 190, and the box ends at 190 + 320 - 10 = 500.
    QPoint place = button.mapToGlobal(QPoint(button.width(), button.height()))
        - QPoint(size.width() - card.Margin().right(), 0);
    if (const QScreen* screen = button.screen()) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: a room of 0 to 1919 and a width
        // of 320 allow x up to 1600. The left bound is applied last, so it wins when the popover
        // is wider than the room.
        place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())));
    }
    return place;
}

}

void BarcodeSection::ToggleInfo()
{
    // A hidden popover still waiting for its deletion counts as closed here, so a new one is
    // built.
    if (Info()) {
        CloseInfo();
        return;
    }
    UiContext& context = services_.Context();
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(context.Ziver("editor.barcode.info.heading", QStringLiteral("Проверка штрихкода"), "", std::nullopt,
        "caption"));
    UZiver* body = context.Ziver("editor.barcode.info.body",
        QStringLiteral("Проверка охватывает значение, формат, контрольную цифру, размеры, свободные зоны, границы "
                       "этикетки и толщину штриха при выбранном разрешении. Проверьте напечатанный штрихкод сканером."),
        "", std::nullopt, "secondary");
    body->SetWrapping(true);
    stack->addWidget(body);
    UPanel* surface = context.Panel("editor.barcode.info.surface", "О проверке штрихкода", content, "", QMargins(12, 10, 12, 12));
    surface->setFixedWidth(BarcodeInfoWidth);
    surface->setFocusPolicy(Qt::StrongFocus);
    DesignKit::TokenBox* card = DesignKit::PopoverCard(context, surface);

    auto* flyout = new DesignKit::PlainFlyout(infoButton_);
    flyout->setObjectName(QStringLiteral("editor.barcode.info.popover"));
    flyout->SetContent(card);
    new BarcodeInfoWatch(*flyout, *surface, *infoButton_);
    info_ = flyout;
    flyout->ShowAt(BarcodeInfoPlace(*infoButton_, *card, flyout->sizeHint()));
    // Focus goes in after the popover is shown, so that Escape reaches the watched surface.
    surface->setFocus(Qt::PopupFocusReason);
}

void BarcodeSection::CloseInfo()
{
    // Hiding is enough: the watch deletes the flyout, and the QPointer then turns null.
    if (info_) {
        info_->hide();
    }
}

}
