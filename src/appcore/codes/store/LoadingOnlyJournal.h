// The journal the store hands the reprint documents when it only loads them.
#pragma once

#include "appcore/reprints/ReprintJournal.h"

namespace Tamsel {

// Loading documents never hands anything to a journal.
class LoadingOnlyJournal final : public ReprintJournal {
public:
    void Remember(const std::string&, const std::string&, const std::string&, std::int32_t, std::span<const ReprintZiver>) override {}
};

}
