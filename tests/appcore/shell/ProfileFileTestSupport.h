// What the tests of the main window's profile files share: a folder of their own in the profile
// folder, and stored content with one member changed.
#pragma once

#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

namespace Tamsel::ProfileFileTests {

// The object with `key` set to `value`, or removed when `value` is none.
inline Orvane::Core::Json WithMember(
    Orvane::Core::Json object, const std::string& key, const std::optional<Orvane::Core::Json>& value)
{
    if (value) {
        object[key] = *value;
    } else {
        object.erase(key);
    }
    return object;
}

// "ok", or the message of the validator's refusal of the content.
template <typename Validator> std::string ValidatorOutcome(const Validator& validator, const Orvane::Core::Json& content)
{
    try {
        validator(content);
    } catch (const std::exception& refusal) {
        return refusal.what();
    }
    return "ok";
}

// A fresh folder under runtime/profile/<testsFolder>, which goes too once it is empty.
class ProfileFolderTest : public ::testing::Test {
protected:
    explicit ProfileFolderTest(const std::string& testsFolder)
        : folder {Paths::At("runtime/profile/" + testsFolder + "/" + Orvane::Core::GuidText::NewCompact()),
              {Paths::At("runtime/profile/" + testsFolder)}}
    {
    }

    // The program services come first: the private root is theirs.
    const Orvane::Core::ScopedServices services;
    const TempFolder folder;
};

}
