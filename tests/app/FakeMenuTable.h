// A window's command table for the menu bar's tests: menus the test gives, answers it sets, and a
// note of every command and recent entry started.
#pragma once

#include "toolkit/menus/MenuCommandTable.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace FakeMenuTable {

// Tests fill the public fields, hand the table to the code under test and then read back what it
// did. Queries answer straight from those fields, so a change made in mid-test shows at the next
// query. Starting a command or a recent entry only appends its id to a list, in call order and
// with repeats kept, and runs nothing.
class FakeMenuTable final : public Tamsel::MenuCommandTable {
public:
    std::vector<Tamsel::MenuNode> Menus() const override
    {
        ++asked;
        return menus;
    }
    bool Shown() const override { return shown; }
    bool Hidden(const std::string& command) const override { return hidden.contains(command); }
    bool CanRun(const std::string& command) const override { return !unavailable.contains(command); }
    QString Why(const std::string& command) const override { return QString::fromStdString("why not " + command); }
    Tamsel::MenuCheckState Check(const std::string& command) const override
    {
        const auto found = checks.find(command);
        // A command listed with false still answers differently from an unlisted one, which gets
        // the default state.
        return found == checks.end() ? Tamsel::MenuCheckState {} : Tamsel::MenuCheckState {true, found->second};
    }
    QString Chord(const std::string& command) const override
    {
        const auto found = chords.find(command);
        return found == chords.end() ? QString() : found->second;
    }
    void Run(const std::string& command) override { ran.push_back(command); }
    std::vector<Tamsel::MenuRecentEntry> Recents() const override { return recents; }
    // Recent entries follow the "open" command, so putting "open" in unavailable blocks them too.
    bool CanOpenRecent() const override { return CanRun("open"); }
    void OpenRecent(const std::string& entryId) override { opened.push_back(entryId); }

    std::vector<Tamsel::MenuNode> menus;
    bool shown = true;
    std::set<std::string> hidden;
    std::set<std::string> unavailable;
    std::map<std::string, bool> checks;
    std::map<std::string, QString> chords;
    std::vector<Tamsel::MenuRecentEntry> recents;

    // Mutable because Menus is const yet counts its calls.
    mutable int asked = 0;
    std::vector<std::string> ran;
    std::vector<std::string> opened;
};

}
