// A density manager read from a settings file written for the case, over any fixture with a UI
// context; the file and its companions are removed around every test.
#pragma once

#include "toolkit/windows/density/DensityManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

template <typename Fixture> class DensityFileFixture : public Fixture {
protected:
    static std::string Path() { return Tamsel::DensityManager::DefaultPath(); }

    void SetUp() override
    {
        Fixture::SetUp();
        RemoveFiles();
    }

    void TearDown() override
    {
        manager.reset();
        RemoveFiles();
        Fixture::TearDown();
    }

    Tamsel::DensityManager& Manager(bool largeHits)
    {
        std::filesystem::create_directories(std::filesystem::path(Path()).parent_path());
        std::ofstream(Path(), std::ios::binary)
            << R"({"policy": "Auto", "largeHits": )" << (largeHits ? "true" : "false") << "}";
        manager = std::make_unique<Tamsel::DensityManager>(this->context, Path());
        return *manager;
    }

    std::unique_ptr<Tamsel::DensityManager> manager;

private:
    static void RemoveFiles()
    {
        for (const char* suffix : {"", ".previous", ".lock"}) {
            std::filesystem::remove(Path() + suffix);
        }
    }
};
