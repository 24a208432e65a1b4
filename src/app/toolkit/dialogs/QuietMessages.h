// The quiet scope of one flow: dialogs raised in it are not shown, their texts are collected here.
#pragma once

#include <string>
#include <vector>

namespace Tamsel {

// Made by the flow that prints unattended and handed to the dialogs it raises; dialogs of other
// flows never see it, so the user's own actions are not silenced meanwhile.
struct QuietMessages {
    std::vector<std::string> Texts;
};

}
