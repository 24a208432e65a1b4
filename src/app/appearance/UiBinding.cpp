// Registration of a bound control for the style engine's redraws.
#include "appearance/UiBinding.h"

namespace Tamsel {

UiBinding::UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor element, InterfaceStyles::Redraw redraw)
    : styles_(styles)
    , element_(std::move(element))
    , token_(styles.Register(control, std::move(redraw)))
{
}

UiBinding::~UiBinding()
{
    styles_.Unregister(token_);
}

}
