// Points libcups, for one scope, at a socket no cupsd listens on. Afterwards back at the private
// server named before, else left at the dead socket: never at the system's CUPS.
#pragma once

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class UnreachableCupsServer {
public:
    UnreachableCupsServer()
    {
        const char* previous = std::getenv("CUPS_SERVER");
        saved_ = previous != nullptr ? previous : "";
        const std::string dead = (std::filesystem::temp_directory_path() / "zq-no-cupsd" / "cups.sock").string();
        setenv("CUPS_SERVER", dead.c_str(), 1);
        cupsSetServer(nullptr);
    }
    UnreachableCupsServer(const UnreachableCupsServer&) = delete;
    UnreachableCupsServer& operator=(const UnreachableCupsServer&) = delete;
    ~UnreachableCupsServer()
    {
        if (!saved_.empty()) {
            setenv("CUPS_SERVER", saved_.c_str(), 1);
        }
        cupsSetServer(nullptr);
    }

private:
    std::string saved_;
};
