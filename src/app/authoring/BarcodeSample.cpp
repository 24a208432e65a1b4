// The live sample of the barcode value editor: the encoded symbol on a card, or the error look
// when the typed value does not encode.
#include "authoring/BarcodeSample.h"

#include "localization/UiLanguage.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DropShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtDebug>

#include <algorithm>
#include <array>

namespace Tamsel {
namespace {

// Paints a fixed-size card in the middle of the widget. SetRecord stores the encoded symbol, or
// nothing for a value that did not encode, and asks for a repaint; paintEvent then chooses between
// the symbol and the error look. The theme is asked for during painting, so a theme change shows
// at the next repaint and needs no new record.
constexpr double SampleCornerRadius = 4;
constexpr double SymbolInset = 12;
const QColor ShadowColor(0, 0, 0, 0x24);

QColor TokenColor(std::string_view token, std::string_view mode)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, mode)));
}

}

BarcodeSample::BarcodeSample(ThemeName themeName, QWidget* parent)
    : QWidget(parent)
    , themeName_(std::move(themeName))
{
}

void BarcodeSample::SetRecord(std::optional<BarcodeRecord> record)
{
    record_ = std::move(record);
    update();
}

std::string BarcodeSample::Mode() const
{
    // A missing theme callback and every theme other than Dark, Gray included, give the Light
    // colours.
    return themeName_ && themeName_() == "Dark" ? "Dark" : "Light";
}

QRectF BarcodeSample::Card() const
{
    // Halving as doubles keeps the card exactly centred in a widget of odd size.
    return QRectF(width() / 2.0 - CardWidth / 2, height() / 2.0 - CardHeight / 2, CardWidth, CardHeight);
}

void BarcodeSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt must never see an exception; the fault goes to the log instead of the user.
    try {
        if (record_) {
            DrawSymbol(painter, *record_);
        } else {
            DrawInvalid(painter);
        }
    } catch (const std::exception& failure) {
        qWarning("The barcode sample could not be drawn: %s", failure.what());
    }
}

void BarcodeSample::DrawSymbol(QPainter& painter, const BarcodeRecord& record) const
{
    const QRectF card = Card();
    // The shadows go first, so that the card painted next covers their inner part.
    for (const DropShadow& shadow : {DropShadow{{0, 1}, 2, ShadowColor}, DropShadow{{0, 6}, 18, ShadowColor}}) {
        shadow.Paint(painter, card, SampleCornerRadius);
    }
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, SampleCornerRadius, SampleCornerRadius);
    // The card is white in every theme, which keeps the black bars in full contrast.
    painter.fillPath(cardPath, Qt::white);

    const QRectF inner = card.adjusted(SymbolInset, SymbolInset, -SymbolInset, -SymbolInset);
    // An empty vector area scales against 1 rather than dividing by zero.
    const double engineWidth = record.EngineWidth();
    const double engineHeight = record.EngineHeight();
    // One factor for both axes keeps the symbol's proportions. With an inner area of 200 by 80 and
    // a symbol of 100 by 80 the ratios are 2 and 1, so 1 is used and the height decides.
    const double scale
        = std::min(inner.width() / std::max(1.0, engineWidth), inner.height() / std::max(1.0, engineHeight));
    // The space left over is split evenly: in that example the symbol starts 50 from the inner
    // left edge.
    const double x0 = inner.left() + inner.width() / 2 - engineWidth * scale / 2;
    const double y0 = inner.top() + inner.height() / 2 - engineHeight * scale / 2;
    for (const VectorRect& rect : *record.Rects()) {
        painter.fillRect(QRectF(x0 + rect.X() * scale, y0 + rect.Y() * scale, rect.W() * scale, rect.H() * scale),
            Qt::black);
    }
}

void BarcodeSample::DrawInvalid(QPainter& painter) const
{
    const QRectF card = Card();
    const std::string mode = Mode();
    painter.fillRect(card, TokenColor("ErrorBack", mode));

    QPen outline(TokenColor("ErrorIcon", mode), 1);
    // Dash lengths are multiples of the pen width, so at width 1 this is 4 on and 3 off.
    outline.setDashPattern({4, 3});
    outline.setDashOffset(0);
    // Qt's default square cap would lengthen each dash by half the pen width at both ends and
    // narrow the gaps.
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::RoundJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    // Without a brush the outline leaves the error fill beneath it untouched.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(card);

    QFont font = painter.font();
    font.setWeight(QFont::DemiBold);
    // A pixel size keeps the text in proportion to the card, whose size is also fixed in pixels.
    font.setPixelSize(12);
    painter.setFont(font);
    // Text is drawn with the pen, so the outline's colour has to be replaced first.
    painter.setPen(TokenColor("ErrorText", mode));
    painter.drawText(card, Qt::AlignCenter, QString::fromStdString(UiLanguage::Text("Неверный код")));
}

}
