// The window start-up opens when another copy holds the hand-over lock but does not answer: wait
// and ask that copy again, or end it and start this program again.
#pragma once

#include "host/startup/StartupDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel::HungCopy {

// What the window asks of the world beside ending the other copy.
struct WindowActions {
    // Offers the named document's full path (or "" for none) to the other copy again, waiting up
    // to 5 s for it to connect; whether it acknowledged. Runs on a worker.
    std::function<bool(const std::string& path)> askAgain;
    // Starts this program again with the arguments, once the other copy has ended.
    std::function<void(const std::vector<std::string>& arguments)> startAgain;
};

// The question with "Ждать" and "Завершить программу"; the arguments are those this start got.
// The lookup and the end of the other copy (HungCopy::Running, HungCopy::End) and the new
// question run on workers; their answers come back to the window on the UI thread, and none comes
// to a window already closed.
std::unique_ptr<StartupDialog> Create(std::vector<std::string> arguments, WindowActions actions, const std::string& theme);

}
