// The pointer presses the element picker took in one context's windows, so that their releases are
// not delivered to the controls underneath.
#pragma once

#include "toolkit/context/UiTimer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel {

class InterfaceStyles;

// One per per-window context; the style service must outlive it. UI thread only.
class OwnedPickerBoundary {
public:
    // One press taken by the picker.
    struct Origin {
        std::int64_t Token = 0;
        std::int64_t Epoch = 0;
        int Pointer = 0;
        // 1 left, 2 right, 3 middle, 0 unknown.
        int Button = 0;
        std::string Window;
        // Milliseconds of the UI clock at the press.
        std::int64_t At = 0;
        // The input event's timestamp; 0 when unknown.
        std::uint64_t Timestamp = 0;

        friend bool operator==(const Origin&, const Origin&) = default;
    };

    explicit OwnedPickerBoundary(InterfaceStyles& styles);

    bool ConsumesRelease(int pointer, const std::string& windowId);
    bool HasOrigin(int pointer);
    void Press(int pointer, int button, const std::string& windowId, const std::vector<std::string>& ids,
        std::uint64_t timestamp);
    bool PressAndSelect(int pointer, int button, const std::string& windowId, const std::vector<std::string>& ids,
        std::uint64_t timestamp);
    bool Release(int pointer, const std::string& windowId, const std::vector<std::string>& ids, int button,
        std::uint64_t timestamp);
    // Forgets the origins a second old or older.
    void Drain();

    const std::vector<Origin>& Origins() const noexcept { return origins_; }

private:
    std::int64_t NowMilliseconds() const;

    InterfaceStyles& styles_;
    std::vector<Origin> origins_;
    // One per press still within its second; done ones are dropped at the next press.
    std::vector<UiTimer> drainTimers_;
};

}
