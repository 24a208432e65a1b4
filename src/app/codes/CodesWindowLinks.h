// What the marking-codes window needs of parts built elsewhere, each behind an interface of its
// own: the shared code pool of a workspace and the marking-system connections with their keys.
#pragma once

#include "appcore/codes/store/HonestFiles.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel {

class HonestCodeStore;

// The workspace's shared pool of one store file.
class HonestPoolLink {
public:
    virtual ~HonestPoolLink() = default;
    // The store is bound to a shared pool.
    virtual bool Active() const = 0;
    // One background exchange, unless one runs; returns at once.
    virtual void Tick() = 0;
    virtual QCoro::Task<> Synchronize(std::stop_token stop) = 0;
    // True when the file and its remaining codes went; false when that needs the user's
    // confirmation and `confirmed` is not set. Runs on a worker.
    virtual QCoro::Task<bool> RemoveFile(HonestFile file, bool confirmed, std::stop_token stop) = 0;

protected:
    HonestPoolLink() = default;
    HonestPoolLink(const HonestPoolLink&) = default;
    HonestPoolLink& operator=(const HonestPoolLink&) = default;
};

// The workspace pool of the profile's store (`HonestPool::Default`) for the window showing that
// store; a window over another store, as tests open, sees a store bound to no pool. A store not
// bound yet removes its files itself: its codes never went to a pool, and a computer without a
// workspace session must still be able to remove them.
class WorkspacePoolLink final : public HonestPoolLink {
public:
    explicit WorkspacePoolLink(const HonestCodeStore& store) : store_(store) {}
    bool Active() const override;
    void Tick() override;
    // A tick without the feed, only while the store is bound: the program's rhythm behind the window.
    void TickIfBound();
    QCoro::Task<> Synchronize(std::stop_token stop) override;
    QCoro::Task<bool> RemoveFile(HonestFile file, bool confirmed, std::stop_token stop) override;

private:
    // The profile's pool serves this store.
    bool Serves() const;

    const HonestCodeStore& store_;
};

// One connection of the marking system (the key up to "~" is "honest-sign").
struct MarkingConnection {
    std::string Key;
    std::string Shop;
    std::string Inn;
};

// The marking system's connections in the statuses' order.
class MarkingConnections {
public:
    virtual ~MarkingConnections() = default;
    virtual std::vector<MarkingConnection> Connections() const = 0;

protected:
    MarkingConnections() = default;
    MarkingConnections(const MarkingConnections&) = default;
    MarkingConnections& operator=(const MarkingConnections&) = default;
};

// No connection statuses are kept yet: the organisations come from the files and the store.
class NoMarkingConnections final : public MarkingConnections {
public:
    std::vector<MarkingConnection> Connections() const override { return {}; }
};

}
