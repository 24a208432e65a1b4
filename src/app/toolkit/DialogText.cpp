// Token-coloured text blocks and boxes of the dialogs.
#include "toolkit/DialogText.h"

#include "toolkit/DesignTokens.h"

#include <QFrame>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

constexpr int BoxRadius = 6;

}

QLabel* TokenText(std::string_view theme, std::string_view token, int pixelSize, const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // Plain format keeps markup characters literal: "<b>" shows as typed, where the label's
    // default format would guess whether the text is rich.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromStdString(DesignTokens::Hex(token, theme))));
    label->setPalette(palette);
    return label;
}

QWidget* TokenBox(std::string_view theme, std::string_view fill, QWidget* inner, QMargins padding)
{
    auto* box = new QFrame;
    // The name limits the style rule to this one frame. QLabel is itself a QFrame, so a bare
    // QFrame selector would also paint background and radius onto labels inside the box.
    box->setObjectName("tokenBox");
    box->setStyleSheet(QString("QFrame#tokenBox { background: %1; border: none; border-radius: %2px; }")
                           .arg(QString::fromStdString(DesignTokens::Hex(fill, theme)))
                           .arg(BoxRadius));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding);
    // The layout reparents the control to the box, which then deletes it.
    layout->addWidget(inner);
    return box;
}

}
