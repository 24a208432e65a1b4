// What the update indicator, its popover and the settings block ask of the program's update
// service, as an interface of its own so that tests can drive every state.
#pragma once

#include "appcore/updates/UpdateRelease.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

// UI thread only; ProgramUpdateService answers it from ProgramUpdates.
class UpdateService {
public:
    virtual ~UpdateService() = default;

    // 0 nothing to say, 1 offered, 2 downloading, 3 ready, 4 download failed, 5 the archive failed
    // its check, 6 the installation failed, 7 not enough disk space.
    virtual int State() const = 0;
    virtual std::optional<UpdateRelease> Offered() const = 0;
    virtual std::string FailureText() const = 0;
    virtual std::int64_t DownloadedBytes() const = 0;
    virtual std::int64_t TotalBytes() const = 0;
    virtual std::int64_t NeededBytes() const = 0;
    virtual void SetInstallAtExit(bool value) = 0;
    virtual void SetRestartAfterInstall(bool value) = 0;
    virtual bool AutoCheck() const = 0;
    // Fails as writing the setting fails.
    virtual void SetAutoCheck(bool value) = 0;

    // The handler runs after every change of the state or the counts.
    virtual std::uint64_t Subscribe(std::function<void()> handler) = 0;
    virtual void Unsubscribe(std::uint64_t token) = 0;

    // `done` gets 0 (nothing newer), 1 (offered, downloading or ready) or 2 (the check failed).
    virtual void Check(std::function<void(int)> done) = 0;
    virtual void Download() = 0;
    virtual void Retry() = 0;
    virtual void Later() = 0;
};

// The program's own update service.
class ProgramUpdateService final : public UpdateService {
public:
    int State() const override;
    std::optional<UpdateRelease> Offered() const override;
    std::string FailureText() const override;
    std::int64_t DownloadedBytes() const override;
    std::int64_t TotalBytes() const override;
    std::int64_t NeededBytes() const override;
    void SetInstallAtExit(bool value) override;
    void SetRestartAfterInstall(bool value) override;
    bool AutoCheck() const override;
    void SetAutoCheck(bool value) override;
    std::uint64_t Subscribe(std::function<void()> handler) override;
    void Unsubscribe(std::uint64_t token) override;
    void Check(std::function<void(int)> done) override;
    void Download() override;
    void Retry() override;
    void Later() override;
};

}
