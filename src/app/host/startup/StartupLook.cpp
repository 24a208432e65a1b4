// How the start-up windows look without the style service.
#include "host/startup/StartupLook.h"

#include "toolkit/colours/DesignTokens.h"

namespace Tamsel::StartupLook {

// Gives the start-up windows their token colours and ready-made labels; Text takes its colour from
// Colour.
QColor Colour(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

QLabel* Text(const QString& text, const char* objectName, int pixelSize, QFont::Weight weight, const char* token,
    const std::string& theme)
{
    // Has no parent yet, so it belongs to the caller until a layout takes it.
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    // Font and palette are changed as copies and must be set back.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Colour(token, theme));
    label->setPalette(palette);
    return label;
}

}
