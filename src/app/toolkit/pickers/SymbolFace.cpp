// The selectable item's face, painted from its button's state in the theme's design tokens.
#include "toolkit/pickers/SymbolFace.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/TokenWatch.h"
#include "toolkit/buttons/UButton.h"

#include <QEvent>
#include <QPainter>

namespace Tamsel {
namespace {

constexpr double FramedRadius = 8;
constexpr double RowRadius = 6;
// Border plus padding stays 2 in every state, so the content never moves when the border thickens.
constexpr int FramedInset = 2;

QColor FaceColour(const std::string& token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

}

SymbolFace::SymbolFace(UiContext& context, UButton& button, bool framed, QWidget* content)
    : RoundedBox(framed ? FramedRadius : RowRadius)
    , context_(context)
    , button_(&button)
    , framed_(framed)
    , pointerOver_(button.PointerOver())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SetChild(content);
    if (framed_) {
        SetPadding(QMargins(FramedInset, FramedInset, FramedInset, FramedInset));
    }
    button.NoBacking = true;
    button.installEventFilter(this);
    new TokenWatch(context.Styles(), *this, [this] { Paint(); });
    Paint();
}

void SymbolFace::Paint()
{
    if (!button_) {
        return;
    }
    // The gray theme paints like the light one.
    const std::string theme = DesignKit::Theme(context_);
    const bool selected = button_->Selected();
    const bool hover = pointerOver_ && button_->isEnabled();
    const char* background = selected ? "Soft" : hover ? "Hover" : framed_ ? "Field" : "Panel";
    SetColours(FaceColour(background, theme), std::nullopt);
    borderThickness_ = framed_ ? (selected ? 2 : 1) : 0;
    borderColour_ = FaceColour(selected ? "Accent" : "Line", theme);
    for (const StateText& entry : Texts) {
        entry.Text->SetToken(selected ? "SoftText" : entry.Token);
        if (entry.NormalWeight) {
            entry.Text->SetWeight(400);
        }
    }
    update();
}

bool SymbolFace::eventFilter(QObject* watched, QEvent* event)
{
    // The box watches its content too; only the button's state counts here.
    if (watched != button_) {
        return RoundedBox::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Enter:
        pointerOver_ = true;
        Paint();
        break;
    case QEvent::Leave:
        pointerOver_ = false;
        Paint();
        break;
    case QEvent::EnabledChange:
        Paint();
        break;
    default:
        break;
    }
    return RoundedBox::eventFilter(watched, event);
}

void SymbolFace::paintEvent(QPaintEvent* event)
{
    RoundedBox::paintEvent(event);
    if (borderThickness_ == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path: inset by half its width so the whole stroke stays inside.
    const double half = borderThickness_ / 2.0;
    const QRectF edge = BoxRect().adjusted(half, half, -half, -half);
    painter.setPen(QPen(borderColour_, borderThickness_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(edge, Radius() - half, Radius() - half);
}

}
