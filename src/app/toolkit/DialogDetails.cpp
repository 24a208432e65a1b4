// The collapsible "Подробнее" block of a message.
#include "toolkit/Dialogs.h"

#include "toolkit/DesignKit.h"
#include "toolkit/UiContext.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tamsel {

// Builds a link-like button above a framed fixed-width text that starts hidden. The button's
// checked state drives the rest: each toggle shows or hides the box and swaps the caption to name
// what the next press does. The block is returned without a parent, for the caller to place.
QWidget* Dialogs::Details(UiContext& context, const std::string& text)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);

    auto* toggle = new QPushButton(QStringLiteral("Подробнее"));
    toggle->setObjectName("message.details");
    toggle->setProperty("role", "link");
    toggle->setCheckable(true);
    toggle->setFlat(true);
    // Inside a QDialog push buttons are auto-default, and Enter could then open the details
    // instead of answering.
    toggle->setAutoDefault(false);
    toggle->setFixedHeight(24);

    auto* detailsText = new DesignKit::TokenText(context, "Text", QString::fromStdString(text), 12);
    detailsText->SetWrapping(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    detailsText->setFont(mono);
    auto* box = new DesignKit::TokenBox(context, "Hover", std::nullopt, 6);
    box->SetPadding(QMargins(10, 8, 10, 8));
    box->SetChild(detailsText);
    box->setVisible(false);

    QObject::connect(toggle, &QPushButton::toggled, box, [toggle, box](bool shown) {
        box->setVisible(shown);
        toggle->setText(shown ? QStringLiteral("Скрыть подробности") : QStringLiteral("Подробнее"));
    });
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(box);
    return block;
}

}
