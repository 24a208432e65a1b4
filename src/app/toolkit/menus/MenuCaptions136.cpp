// Menu row captions bound for translation.
#include "toolkit/menus/MenuCaptions136.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"

namespace Tamsel::MenuCaptions136 {

// Makes the label, then binds it with the same text it first shows; the caller has to give it a
// parent.
UZiver* Ziver(UiContext& context, const std::string& id, const QString& text)
{
    UZiver* label = context.Ziver(id, text, "", std::nullopt, "rowCaption");
    context.Localization().Bind(*label, text, false);
    return label;
}

}
