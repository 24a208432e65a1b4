// The canvas's badges over the label's objects filled from data, from the label, its main source
// and that source's table.
#pragma once

#include "appcore/datapanel/DataHints.h"

namespace Tamsel {

class PaperCanvas;

class DataBadges {
public:
    DataBadges() = delete;

    // Gives the canvas the hints (none when there are none, or without a label), its dark look
    // when the theme is "Dark", and repaints it.
    static void RefreshDataBadges(PaperCanvas& canvas, bool dark, const Orvane::Core::Json* document,
        const PanelTexts::HintSources& sources);
};

}
