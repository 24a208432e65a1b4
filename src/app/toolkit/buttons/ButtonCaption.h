// A button's caption laid out as the button draws it: font and colour given, optionally wrapped or
// cut with "…" at a maximum width.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;

namespace Tamsel {

// Laid out again whenever the width, line limit or trimming changes; one per paint, never kept.
class ButtonCaption {
public:
    ButtonCaption(QString text, QFont font, QColor colour);
    ButtonCaption(ButtonCaption&&) noexcept;
    ButtonCaption& operator=(ButtonCaption&&) noexcept;
    ~ButtonCaption();

    // The width of the widest line, or of the cut line; before any maximum, the natural width.
    double Width() const;
    double Height() const;
    // None: the natural width, one line per paragraph.
    void SetMaxWidth(double width);
    // 0: as many lines as the text needs.
    void SetMaxLines(int lines);
    // Lines that do not fit end in "…"; off: the text is wrapped, and lines beyond the limit dropped.
    void SetEllipsis(bool on);
    // Each line centred within the maximum width.
    void SetCentred(bool on);
    void Draw(QPainter& painter, QPointF origin) const;

    const QString& Text() const noexcept { return text_; }
    const QFont& Font() const noexcept { return font_; }

private:
    void Layout() const;

    QString text_;
    QFont font_;
    QColor colour_;
    double maxWidth_ = -1;
    int maxLines_ = 0;
    bool ellipsis_ = false;
    bool centred_ = false;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable double width_ = 0;
    mutable double height_ = 0;
    // The width of the whole text on one line, once a layout without a maximum has measured it.
    mutable std::optional<double> naturalWidth_;
};

}
