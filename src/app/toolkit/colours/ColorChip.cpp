/*
 * Paints a colour swatch and runs its action on a left press or on Return, Enter or Space. The
 * constructor decides once whether the chip is interactive, from whether an action was given, and
 * the input handlers test the same action. Presets builds a row of such chips from a fixed table,
 * each bound to its own colour. Painting turns the fractions into bytes through ShownColor and
 * draws a checkerboard first when the colour is translucent.
 */
#include "toolkit/colours/ColorChip.h"

#include "localization/UiLanguage.h"
#include "toolkit/colours/ColorPeers.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace Tamsel {

namespace {

struct Preset {
    const char* name;
    int red;
    int green;
    int blue;
};

constexpr std::array<Preset, 10> PresetTable = {{
    {"Чёрный", 0, 0, 0},
    {"Белый", 255, 255, 255},
    {"Серый", 128, 128, 128},
    {"Красный", 229, 57, 53},
    {"Оранжевый", 251, 140, 0},
    {"Жёлтый", 253, 216, 53},
    {"Зелёный", 67, 160, 71},
    {"Бирюзовый", 0, 172, 193},
    {"Синий", 46, 122, 242},
    {"Фиолетовый", 142, 36, 170},
}};

constexpr double ChipCornerRadius = 4;
constexpr int PresetHeight = 26;
// Each chip keeps 3 free on either side and the row gives the outer 3 back, so the chips stand 6
// apart and flush with the row's edges.
constexpr int PresetGap = 6;
constexpr int SquareSide = 5;
const QColor ChipFocusRing(0x1E, 0x90, 0xFF);
const QColor LightSquare(0xD3, 0xD3, 0xD3);

// A checkerboard behind a translucent colour, counted from the rectangle's top-left corner.
void Squares(QPainter& painter, const QRectF& area)
{
    painter.fillRect(area, Qt::white);
    // Squares start while their near edge is inside, so the last may stick out and the caller's
    // clip trims it. An area 32 wide gets 7 columns, the last reaching 3 beyond the edge.
    for (int row = 0; area.top() + row * SquareSide < area.bottom(); ++row) {
        for (int column = 0; area.left() + column * SquareSide < area.right(); ++column) {
            if ((row + column) % 2 == 0) {
                painter.fillRect(QRectF(area.left() + column * SquareSide, area.top() + row * SquareSide,
                                     SquareSide, SquareSide),
                    LightSquare);
            }
        }
    }
}

}

ColorChip::ColorChip(const std::string& label, ColorFractions color, Action action, QWidget* parent)
    : QWidget(parent)
    , color_(std::move(color))
    , action_(std::move(action))
{
    // Must come before setAccessibleName, which can already make Qt ask for a peer. By then
    // action_ is set, so Clickable gives the peer its lasting role.
    ColorPeers::Install();
    const QString text = QString::fromStdString(UiLanguage::Text(label));
    setToolTip(text);
    setAccessibleName(text);
    if (action_) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

QWidget* ColorChip::Presets(PickAction pick, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(PresetGap);
    for (std::size_t i = 0; i < PresetTable.size(); ++i) {
        const Preset& preset = PresetTable[i];
        // Dividing by 255.0 keeps the fraction, where an integer division would give 0 for every
        // value below 255. Red 229 becomes about 0.898, and FractionByte turns it back into 229.
        const ColorFractions color = {preset.red / 255.0, preset.green / 255.0, preset.blue / 255.0, 1};
        // The lambda copies pick and color because the click comes long after this call has
        // returned. The row owns the chip as its parent.
        auto* chip = new ColorChip(preset.name, color, [pick, color] { pick(color); }, row);
        chip->setFixedHeight(PresetHeight);
        // Ignoring the width hint, together with the equal stretch below, makes the columns share
        // the row evenly.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const int column = static_cast<int>(i);
        grid->addWidget(chip, 0, column);
        grid->setColumnStretch(column, 1);
    }
    return row;
}

void ColorChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1-wide pen on the outermost pixels, so the outline stays
    // sharp and inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(r, ChipCornerRadius, ChipCornerRadius);

    // The clip rounds the fill's corners; restore drops it before the outline is drawn, or the
    // pen's outer half would be cut off.
    painter.save();
    painter.setClipPath(outline);
    const QColor shown = ShownColor(color_);
    // With fewer than four channels the colour is opaque, as in ShownColor, and needs no
    // checkerboard.
    if (color_.size() > 3 && color_[3] < 1) {
        Squares(painter, r);
    }
    painter.fillRect(r, shown);
    painter.restore();

    QPen pen = hasFocus() ? QPen(ChipFocusRing, 2) : QPen(QColor(0x80, 0x80, 0x80, FractionByte(0.7)), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void ColorChip::mousePressEvent(QMouseEvent* event)
{
    if (!action_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus is taken before the action runs, so an action that moves focus elsewhere has the last
    // word.
    setFocus(Qt::MouseFocusReason);
    action_();
    event->accept();
}

void ColorChip::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (action_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        action_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorChip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // paintEvent picks the pen from hasFocus, so the ring appears only after a repaint.
    update();
}

void ColorChip::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}
