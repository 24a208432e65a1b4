// The styled thumb a scroll viewer gave one of its bars.
#pragma once

#include "toolkit/controls/ScrollTrack.h"
#include "toolkit/controls/UThumb.h"

#include <QScrollBar>

namespace ScrollTestSupport {

inline Tamsel::UThumb& ThumbOf(const QScrollBar* bar)
{
    return bar->findChild<Tamsel::ScrollTrack*>()->Thumb();
}

}
