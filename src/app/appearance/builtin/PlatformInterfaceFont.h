// The font family every window of the program writes its interface texts in.
#pragma once

#include <QFont>
#include <QString>

namespace Tamsel {

class PlatformInterfaceFont {
public:
    // The family of the interface faces delivered in Resources beside the program (Inter), made known
    // to the font database on the first call; the system's general family when none of those faces
    // can be loaded. One shared object for every call: the weight and style do not change it.
    static const QString& Family(QFont::Weight weight, QFont::Style style);
};

}
