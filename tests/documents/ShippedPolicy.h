// Installs the schema policy the program ships, as its start sequence does, for tests that read documents.
#pragma once

#include "core/StrictJson.h"
#include "core/TamselError.h"
#include "core/ValueRules.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ShippedPolicy {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// False when another policy is already installed in this process (the policy is installed once).
inline bool Install()
{
    const auto policy = Orvane::Core::StrictJson::ParseComposition(ReadFile(ZQ_BIN_DIR "/Resources/stage1-subset-policy.json"));
    try {
        Orvane::Core::ValueRules::InitializeDefinitions(policy);
        return true;
    } catch (const Tamsel::TamselError& error) {
        if (error.Code() != "SCHEMA_DEFINITIONS_CHANGED") {
            throw;
        }
        return false;
    }
}

}
