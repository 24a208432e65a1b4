// The text one fault leaves in the fault log and in AppFaults::Last.
#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

namespace Tamsel {

class FaultRecord {
public:
    FaultRecord() = delete;

    // The local time "yyyy-MM-dd HH:mm:ss", a space, the failure's kind, a line feed and the stack
    // trace. The failure's message is never part of it: it may hold the user's data.
    static std::string Of(const std::exception_ptr& failure, std::string_view stackTrace,
        std::chrono::system_clock::time_point at);

    // The full C++ name of the failure's own type, namespaces included ("Tamsel::TamselError",
    // "std::out_of_range"), whatever type it was caught as. The failure must not be none.
    static std::string KindName(const std::exception_ptr& failure);

    // The time in the system's time zone as "yyyy-MM-dd HH:mm:ss" (ICU, Gregorian, Latin digits).
    static std::string LocalTime(std::chrono::system_clock::time_point at);
};

}
