// The styled thumb a scroll viewer gave one of its bars.
#pragma once

#include "toolkit/scrolling/ScrollTrack.h"
#include "toolkit/scrolling/UThumb.h"

#include <QScrollBar>

namespace ScrollTestSupport {

inline Tamsel::UThumb& ThumbOf(const QScrollBar* bar)
{
    return bar->findChild<Tamsel::ScrollTrack*>()->Thumb();
}

}
