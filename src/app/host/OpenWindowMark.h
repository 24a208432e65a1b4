// Marks a kind of window, of which one at a time may be open, as open for as long as it lives.
#pragma once

namespace Tamsel {

class OpenWindowMark {
public:
    explicit OpenWindowMark(bool& open)
        : open_(open)
    {
        open_ = true;
    }
    OpenWindowMark(const OpenWindowMark&) = delete;
    OpenWindowMark& operator=(const OpenWindowMark&) = delete;
    ~OpenWindowMark() { open_ = false; }

private:
    bool& open_;
};

}
