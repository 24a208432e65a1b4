// The context's makers of styled texts, panels and separator lines.
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"

#include <memory>

namespace Tamsel {

UZiver* UiContext::Ziver(const std::string& id, const QString& text, const std::string& role,
    const std::optional<std::string>& name, const std::string& family)
{
    // Without a name, the element is described by the text it shows at creation; a name that is
    // given but empty is still used as it is.
    auto label = std::make_unique<UZiver>(
        *this, Describe(id, name.value_or(text.toStdString()), family, role, std::nullopt), text);
    // Row captions and tab texts show data, never interface text.
    localization_.Bind(*label, text, family == "rowCaption" || role == "tabText");
    // Up to here the label is freed if binding throws; from here the caller holds a plain pointer.
    return label.release();
}

UPanel* UiContext::Panel(const std::string& id, const std::string& name, QWidget* inner, const std::string& role,
    QMargins paddings, bool metrics)
{
    return new UPanel(*this, UPanel::Describe(id, name, role, inner, paddings, metrics), inner, paddings);
}

UPanel* UiContext::Line(const std::string& id, bool vertical)
{
    auto* line = new UPanel(*this, Describe(id, "Разделитель", "separator", "", std::nullopt, false, true, false),
        new QWidget, QMargins());
    // Only the thickness is fixed, at one pixel; the length is left to whatever lays the line out.
    if (vertical) {
        line->setFixedWidth(1);
    } else {
        line->setFixedHeight(1);
    }
    return line;
}

}
