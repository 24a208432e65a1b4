// A text block that cuts its lines with a trailing ellipsis where they do not fit, and then shows
// the whole text as its tooltip.
#pragma once

#include "toolkit/controls/CutTextTip.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Tamsel {

class TruncatingText : public QWidget {
    Q_OBJECT

public:
    explicit TruncatingText(const QString& text = QString(), QWidget* parent = nullptr);

    const QString& Text() const noexcept { return text_; }
    void SetText(const QString& text);
    // The tooltip of a cut text when the shown text is a shortened form of a longer one; none means
    // the shown text itself.
    const std::optional<QString>& FullText() const noexcept { return fullText_; }
    void SetFullText(const std::optional<QString>& fullText);

    // The lines as drawn at the current width, each cut with "…" where it does not fit.
    QStringList ShownLines() const;
    // At least one shown line was cut; a wrapping text is cut only past its line limit.
    bool Cut() const;

    // Off by default. A wrapping text breaks its lines at word boundaries (anywhere inside a word
    // wider than itself) and grows in height instead of cutting them.
    bool Wrapping() const noexcept { return wrapping_; }
    void SetWrapping(bool wrapping);
    // The most lines a wrapping text shows, the last cut with "…" at a character; 0: no limit.
    int MaxLines() const noexcept { return maxLines_; }
    void SetMaxLines(int lines);
    // Where each line sits across the width: left (the default), centre or right.
    Qt::Alignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    // The height of one line in the shown font, without shaping the text.
    int LineHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrapping_; }
    int heightForWidth(int width) const override;

protected:
    // What the text is measured, cut and drawn in: the widget's font and foreground unless a styled
    // text resolves its own.
    virtual QFont ShownFont() const;
    virtual QColor ShownColour() const;
    // After every change of text, width or font.
    void SyncTip();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Shown {
        QStringList Lines;
        bool Cut = false;
    };
    Shown LinesAt(int width) const;
    Shown Shape(int width, const QFont& font) const;

    // The lines at the last width asked for: a resize, its tooltip check and the paint that follows
    // all ask for the same, and shaping is most of a text's cost.
    struct Cutting {
        int Width;
        QString Text;
        QFont Font;
        bool Wrapping;
        int MaxLines;
        Shown Lines;
    };
    mutable std::optional<Cutting> cutting_;

    // The natural size, kept while the text and font stay the same: layouts ask for it many times
    // in one pass, and shaping the text is most of its cost.
    struct Measured {
        QString Text;
        QFont Font;
        QSize Size;
    };
    mutable std::optional<Measured> measured_;
    QString text_;
    bool wrapping_ = false;
    int maxLines_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    std::optional<QString> fullText_;
    CutTextTip tip_;
};

}
