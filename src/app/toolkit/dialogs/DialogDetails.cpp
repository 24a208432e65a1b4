// The collapsible "Подробнее" block of a message.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/StackLayout.h"

#include <QFontDatabase>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace Tamsel {

QWidget* Dialogs::Details(UiContext& context, const std::string& text)
{
    auto* block = new QWidget;
    auto* layout = StackLayout(block, QMargins(0, 4, 0, 0), 6);

    // A separator inside the details stands for a line break, as in a message text.
    const QString lines = QString::fromStdString(text).replace(QChar(DetailsSeparator), u'\n');
    auto* detailsText = new DesignKit::TokenText(context, "Text", lines, 12);
    detailsText->SetWrapping(true);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFamilies({QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    mono.setPixelSize(12);
    detailsText->setFont(mono);
    auto* box = new DesignKit::TokenBox(context, "Hover", std::nullopt, 6);
    box->SetPadding(QMargins(10, 8, 10, 8));
    box->SetChild(detailsText);
    box->setVisible(false);

    // The action runs under the common button policy, after the button exists.
    auto caption = std::make_shared<QPointer<UButton>>();
    UButton* toggle = context.Button(
        "message.details", QStringLiteral("Подробнее"),
        [box, caption] {
            box->setVisible(box->isHidden());
            if (*caption) {
                (*caption)->SetZiver(box->isHidden() ? QStringLiteral("Подробнее") : QStringLiteral("Скрыть подробности"));
            }
        },
        std::nullopt, "button", "link", 24);
    *caption = toggle;
    toggle->PadX = 0;
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(box);
    return block;
}

}
