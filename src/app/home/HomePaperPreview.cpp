// The paper card of the home window's large preview.
#include "home/HomePaperPreview.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/kit/DropShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tamsel {
namespace {

// Draws one picture on a white rounded card fitted into whatever size the widget has. Each paint
// works the geometry out again, so a resize needs no bookkeeping; what is remembered between
// paints, besides the picture, is the theme name, which a style subscription keeps current and the
// shadow's colour is chosen by.
constexpr double PaperCornerRadius = 10;
constexpr double PaperShadowBlur = 14;
constexpr double PaperShadowDrop = 4;
constexpr double PaperInsetMost = 8;

QColor PaperShadowColour(const std::string& theme)
{
    return theme == "Dark" ? QColor(0, 0, 0, 41) : QColor(31, 79, 114, 26);
}

}

HomePaperPreview::HomePaperPreview(QImage picture, InterfaceStyles& styles, QWidget* parent)
    : QWidget(parent)
    , picture_(std::move(picture))
    , styles_(styles)
    , theme_(styles.Theme())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    contextToken_ = styles_.ContextChanged.Subscribe([this] { Theme(); });
}

// The subscribed lambda holds a bare this, so it has to go before the widget does.
HomePaperPreview::~HomePaperPreview() { styles_.ContextChanged.Unsubscribe(contextToken_); }

void HomePaperPreview::Theme()
{
    // The event gives no reason, so the names are compared and an unchanged theme costs no
    // repaint.
    if (styles_.Theme() != theme_) {
        theme_ = styles_.Theme();
        update();
    }
}

QRectF HomePaperPreview::Card(QSizeF control) const
{
    if (control.width() <= 0 || control.height() <= 0 || picture_.isNull()) {
        return {};
    }
    const double aspect = double(picture_.width()) / picture_.height();
    // A 200 × 100 picture has aspect 2; in a 300 × 300 control 1 > 2 fails, so the width rules:
    // the card is 300 × 150 at (0, 75).
    QSizeF card = control.width() / control.height() > aspect ? QSizeF(control.height() * aspect, control.height())
                                                              : QSizeF(control.width(), control.width() / aspect);
    return QRectF(QPointF((control.width() - card.width()) / 2, (control.height() - card.height()) / 2), card);
}

QRectF HomePaperPreview::Inner(const QRectF& card)
{
    // The quarter keeps at least half of the shorter side: a 300 × 150 card loses 8 a side, a 40 ×
    // 20 one loses 5.
    const double inset = std::min(PaperInsetMost, std::min(card.width(), card.height()) / 4);
    return card.adjusted(inset, inset, -inset, -inset);
}

void HomePaperPreview::paintEvent(QPaintEvent*)
{
    const QRectF card = Card(size());
    if (card.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DropShadow {QPointF(0, PaperShadowDrop), PaperShadowBlur, PaperShadowColour(theme_)}.Paint(
        painter, card, PaperCornerRadius);
    QPainterPath shape;
    shape.addRoundedRect(card, PaperCornerRadius, PaperCornerRadius);
    painter.fillPath(shape, Qt::white);
    painter.drawImage(Inner(card), picture_);
}

}
