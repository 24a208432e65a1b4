// The colours of the canvas's data hints, by theme: badges, variable marks, overflow marks and tips.
#pragma once

#include <QColor>

#include <string_view>

namespace Tamsel::HintColours {

struct BadgeLayer {
    QColor Fill;
    QColor Ink;
    // Also the overflow marks' colours.
    QColor WarningFill;
    QColor WarningInk;
    QColor MarkFill;
    QColor MarkRing;
    QColor MarkInk;
};

inline const BadgeLayer& Badges(bool dark)
{
    static const BadgeLayer darkLayer {QColor("#22374F"), QColor("#A8D4FF"), QColor("#4A2526"), QColor("#FF8A80"),
        QColor("#4A3A1C"), QColor("#8A6A2A"), QColor("#F5CE85")};
    static const BadgeLayer lightLayer {QColor("#E6F0FB"), QColor("#0F5FB3"), QColor("#FDE3E3"), QColor("#C62828"),
        QColor("#FFE7A3"), QColor("#E7C35A"), QColor("#6B4800")};
    return dark ? darkLayer : lightLayer;
}

struct Tip {
    QColor Text;
    QColor Fill;
    QColor Border;
};

// "data" and "bad" have their own colours; any other kind is the variables' amber.
inline const Tip& TipOf(std::string_view kind, bool dark)
{
    static const Tip data[] = {{QColor("#0F5FB3"), QColor("#E6F0FB"), QColor("#B9D2F5")},
        {QColor("#A8D4FF"), QColor("#22374F"), QColor("#3E5D8A")}};
    static const Tip bad[] = {{QColor("#C62828"), QColor("#FDE3E3"), QColor("#F0B4B4")},
        {QColor("#FF8A80"), QColor("#4A2526"), QColor("#8A3A3A")}};
    static const Tip variable[] = {{QColor("#6B4800"), QColor("#FFE7A3"), QColor("#E7C35A")},
        {QColor("#F5CE85"), QColor("#4A3A1C"), QColor("#8A6A2A")}};
    const Tip* chosen = kind == "data" ? data : kind == "bad" ? bad : variable;
    return chosen[dark ? 1 : 0];
}

}
