// The scroller around the rows of a form.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/scrolling/UScroll.h"

namespace Tamsel {

// Puts a form's rows into a new scroller named after the form's id, with automatic vertical
// scrolling and none sideways.
UScroll* Dialogs::FormRows(UiContext& context, const std::string& id, QWidget* rows)
{
    auto* scroller = new UScroll(context, id + ".rows.scroll");
    scroller->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroller->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroller->SetContent(rows);
    return scroller;
}

}
