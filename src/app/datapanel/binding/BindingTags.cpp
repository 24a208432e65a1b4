// The chips of the inspector's "Данные" row.
#include "datapanel/binding/BindingTags.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/icons/VectorIcons.h"
#include "toolkit/kit/DesignKit.h"

#include <QPainter>

namespace Tamsel {
namespace {

// Gives the chips of the "Данные" row their colours, box and icon. TagBack and TagInk both choose
// through TagBrush, by theme and missing state, so the parts of a chip match. The icon asks for
// its colour at each paint, the box when it is made and when it is shown.
bool DarkTags(UiContext& context)
{
    return DesignKit::Theme(context) == "Dark";
}

QBrush TagBrush(UiContext& context, bool missing, const char* dark, const char* light, const char* errorToken)
{
    const bool isDark = DarkTags(context);
    // A missing chip takes its colour from the design tokens, any other from the fixed pair given
    // by the caller. A theme not named "Dark" counts as light.
    if (missing) {
        return QBrush(QColor(QString::fromStdString(DesignTokens::Hex(errorToken, isDark ? "Dark" : "Light"))));
    }
    return QBrush(QColor(QString::fromLatin1(isDark ? dark : light)));
}

}

QBrush TagBack(UiContext& context, bool missing)
{
    return TagBrush(context, missing, "#22374F", "#E6F0FB", "ErrorBack");
}

QBrush TagInk(UiContext& context, bool missing)
{
    return TagBrush(context, missing, "#A8D4FF", "#0F5FB3", "ErrorText");
}

TagBox::TagBox(UiContext& context, bool missing)
    : RoundedBox(4)
    , context_(context)
    , missing_(missing)
{
    Paint();
}

void TagBox::showEvent(QShowEvent* event)
{
    Paint();
    RoundedBox::showEvent(event);
}

void TagBox::Paint()
{
    SetColours(TagBack(context_, missing_).color(), std::nullopt);
}

TagIcon::TagIcon(UiContext& context, std::string icon, bool missing)
    : context_(context)
    , icon_(std::move(icon))
    , missing_(missing)
{
    setFixedSize(11, 11);
    // Mouse events pass through the icon to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TagIcon::paintEvent(QPaintEvent* /*event*/)
{
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        VectorIcons::Draw(painter, VectorIcons::Get(DarkTags(context_) ? "dark" : "light", icon_), QRectF(0, 0, 11, 11),
            TagInk(context_, missing_));
    });
}

}
