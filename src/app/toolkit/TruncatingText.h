// A text block that cuts its lines with a trailing ellipsis where they do not fit, and then shows
// the whole text as its tooltip.
#pragma once

#include "toolkit/CutTextTip.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Tamsel {

class TruncatingText : public QWidget {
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
    // At least one shown line was cut.
    bool Cut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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

    QString text_;
    std::optional<QString> fullText_;
    CutTextTip tip_;
};

}
