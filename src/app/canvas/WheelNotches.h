// Wheel turns counted in whole notches of 120 units: fine-grained wheels and touch-pads send many
// small deltas, which must add up to the same zoom steps as one coarse notch.
#pragma once

namespace Tamsel {

class WheelNotches {
public:
    static constexpr int Notch = 120;

    // Adds the vertical delta and answers the whole notches it completes (negative downwards); a
    // turn the other way drops what was left of the last direction.
    int Add(int delta) noexcept;
    void Reset() noexcept { remainder_ = 0; }

private:
    int remainder_ = 0;
};

}
