// The coded error a call throws, in the forms tests compare; other exceptions pass through.
#pragma once

#include "core/services/TamselError.h"

#include <string>

namespace TestSupport {

// The error's code, or "none" when the call passes.
template <typename Call> std::string CodeOf(Call&& call)
{
    try {
        call();
    } catch (const Tamsel::TamselError& error) {
        return error.Code();
    }
    return "none";
}

// The message of the error of type E the call throws ("CODE: field" for a coded error, the
// finished text for an InvalidDataError), or "" when it passes.
template <typename E, typename Call> std::string MessageOf(Call&& call)
{
    try {
        call();
    } catch (const E& error) {
        return error.what();
    }
    return "";
}

// "ok", or the coded error's message ("CODE: field").
template <typename Call> std::string OutcomeOf(Call&& call)
{
    const std::string message = MessageOf<Tamsel::TamselError>(call);
    return message.empty() ? "ok" : message;
}

// "CODE|field", or "none" when the call passes.
template <typename Call> std::string CodeAndFieldOf(Call&& call)
{
    try {
        call();
    } catch (const Tamsel::TamselError& error) {
        return error.Code() + "|" + error.Field();
    }
    return "none";
}

}
