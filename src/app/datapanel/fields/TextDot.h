// A small filled circle beside a text, one line of that text high, its centre at the height of the
// middle of the text's capital letters: the "used" and note marks of a field row.
#pragma once

#include <QBrush>
#include <QFont>
#include <QWidget>

namespace Tamsel {

class TextDot final : public QWidget {
public:
    // Measured in the text control's font as it is now.
    TextDot(QBrush brush, const QWidget& text, double diameter);

    const QBrush& Brush() const noexcept { return brush_; }
    double Diameter() const noexcept { return diameter_; }
    // The circle's centre from the control's top: half-way between the top of a capital "Н" and
    // the baseline, or half the line when the font draws no outline for it.
    static double CentreY(const QFont& font);
    static double LineHeight(const QFont& font);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush brush_;
    QFont font_;
    double diameter_;
};

}
