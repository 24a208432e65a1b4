// The two roundings of the editor: positions set by moves, centring and typed values to hundredths
// of a millimetre, and canvas placements to whole millimetres.
#pragma once

namespace Orvane::Editor {

class EditorRounding {
public:
    // To 0.01 mm with halves away from zero; values of 10^16 or more in magnitude stay as they are
    // (scaling them by 100 would lose their last digits).
    static double Hundredths(double value);
    // To a whole millimetre with halves to even.
    static double WholeMillimetres(double value);
};

}
