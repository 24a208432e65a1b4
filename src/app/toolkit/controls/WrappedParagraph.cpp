// Heights of a wrapped rich text kept per width while the text and font stay.
#include "toolkit/controls/WrappedParagraph.h"

#include <QEvent>

namespace Tamsel {

WrappedParagraph::WrappedParagraph(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
}

void WrappedParagraph::SetHtml(const QString& html)
{
    if (html == text()) {
        return;
    }
    // Cleared before setText, so a height asked for while the text is being replaced cannot come
    // from the old one.
    heights_.clear();
    setText(html);
}

int WrappedParagraph::heightForWidth(int width) const
{
    if (const auto kept = heights_.find(width); kept != heights_.end()) {
        return kept->second;
    }
    // All kept heights go at once, not just the oldest: the ninth different width clears the eight
    // before it and is then stored alone.
    if (heights_.size() >= KeptWidths) {
        heights_.clear();
    }
    const int height = QLabel::heightForWidth(width);
    heights_.emplace(width, height);
    return height;
}

void WrappedParagraph::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    // These changes can alter the height at an unchanged width.
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::ContentsRectChange) {
        heights_.clear();
    }
    QLabel::changeEvent(event);
}

}
