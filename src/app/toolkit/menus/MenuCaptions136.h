// The caption of a row of the program's own menus and popups, which follows the interface language.
#pragma once

#include <QString>

#include <string>

namespace Tamsel {

class UiContext;
class UZiver;

namespace MenuCaptions136 {

// A styled label of family "rowCaption" made without a parent. Other row captions show data and
// keep their text; a menu row's caption is interface text and is bound for translation.
UZiver* Ziver(UiContext& context, const std::string& id, const QString& text);

}

}
