// The form kit's short ids and content swapping.
#include "toolkit/dialogs/formkit/WindowKit.h"

#include "core/json/ValueRules.h"

#include <QLayout>
#include <QVBoxLayout>

namespace Tamsel {

std::string WindowKit::Short(const std::string& text)
{
    return Orvane::Core::ValueRules::Hash(std::string_view(text)).substr(0, 12);
}

void WindowKit::Swap(QWidget& host, const std::function<QWidget*()>& factory)
{
    QLayout* layout = host.layout();
    if (!layout) {
        layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The old content goes before the new is made, so the two never hold the same ids at once.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (QWidget* content = factory ? factory() : nullptr) {
        layout->addWidget(content);
    }
}

}
