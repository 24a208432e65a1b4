// A settings owner that holds the settings itself and records what the settings window asked of it;
// every change calls the window's refresh first, as the editor window's save of the settings does.
#pragma once

#include "core/services/TamselError.h"
#include "settings/SettingsOwner.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SettingsTestSupport {

class RecordingSettingsOwner final : public Tamsel::SettingsOwner {
public:
    explicit RecordingSettingsOwner(std::string printTargets) : printTargets_(std::move(printTargets)) {}

    const Tamsel::ProgramSettings& Settings() const override { return settings; }
    void ChangeTheme(const std::string& theme) override
    {
        settings.theme = theme;
        Saved("theme " + theme);
    }
    void ChangeUnits(const std::string& units) override
    {
        settings.units = units;
        Saved("units " + units);
    }
    void ChangeCaptions(bool on) override
    {
        settings.captions = on;
        Saved(std::string("captions ") + (on ? "on" : "off"));
    }
    void ChangeOutputWarnings(bool on) override
    {
        settings.outputWarnings = on;
        Saved(std::string("warnings ") + (on ? "on" : "off"));
    }
    bool Hints() const override { return hints; }
    void SetHints(bool on) override
    {
        hints = on;
        Saved(std::string("hints ") + (on ? "on" : "off"));
    }

    QCoro::Task<bool> SettleInspectorInput() override
    {
        calls.emplace_back("settle");
        co_return settles;
    }

    std::string PrintTargetsPath() const override { return printTargets_; }
    std::vector<Orvane::Print::PrinterDescription> SystemPrinters() override
    {
        if (!printers) {
            throw std::runtime_error("Сервер печати не отвечает");
        }
        return *printers;
    }
    void RememberedPrinterForgotten() override { calls.emplace_back("forgotten"); }

    void SetSettingsRefresh(std::function<void()> refresh) override { Refresh = std::move(refresh); }

    QWidget* UpdatesSettings(QWidget& settingsWindow) override
    {
        if (updatesBlock) {
            return updatesBlock(settingsWindow);
        }
        if (!withUpdates) {
            return nullptr;
        }
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("updates.block"));
        block->setFixedHeight(40);
        return block;
    }

    Tamsel::AutoPrintLoop* AutoPrint() override { return autoPrint; }

    Tamsel::ProgramSettings settings;
    bool hints = false;
    // What SettleInspectorInput answers.
    bool settles = true;
    // None: the spooler fails.
    std::optional<std::vector<Orvane::Print::PrinterDescription>> printers =
        std::vector<Orvane::Print::PrinterDescription> {};
    // The auto-print loop the block follows; none leaves the block out.
    Tamsel::AutoPrintLoop* autoPrint = nullptr;
    // A 40-high stand-in for the updates block, unless the test gives the block itself.
    bool withUpdates = false;
    std::function<QWidget*(QWidget& settingsWindow)> updatesBlock;
    // Every save of the settings fails with this text, the new value staying in force.
    std::optional<std::string> refusal;
    std::vector<std::string> calls;
    // The settings window's refresh while it is open.
    std::function<void()> Refresh;

private:
    void Saved(std::string call)
    {
        if (Refresh) {
            Refresh();
        }
        calls.push_back(std::move(call));
        if (refusal) {
            throw Tamsel::InvalidDataError(*refusal);
        }
    }

    std::string printTargets_;
};

}
