#pragma once

#include "platform/updater.h"

#include <QObject>

#include <functional>

/// What the Updates settings need of the updater: its automatic-check setting (which it keeps
/// itself), whether a check can start now, and a check the user asked for.
class AutomaticUpdates
{
public:
    virtual ~AutomaticUpdates() = default;
    [[nodiscard]] virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    /// Whether the build has an update feed at all; without one no check can ever run.
    [[nodiscard]] virtual bool hasFeed() const { return true; }
    /// Calls `changed` while `context` lives whenever the setting or "can check now" changes.
    virtual void whenChanged(QObject * /*context*/, std::function<void()> /*changed*/) {}
};

/// The update checker behind the Updates settings: its setting, and a check it can start now.
class UpdaterControl final : public AutomaticUpdates
{
public:
    explicit UpdaterControl(Platform::Updater &updater) : m_updater(updater) {}

    [[nodiscard]] bool automaticallyChecksForUpdates() const override { return m_updater.automaticallyChecks(); }
    void setAutomaticallyChecksForUpdates(bool checks) override { m_updater.setAutomaticallyChecks(checks); }
    [[nodiscard]] bool canCheckForUpdates() const override { return m_updater.canCheckForUpdates(); }
    void checkForUpdates() override { m_updater.checkForUpdates(); }
    [[nodiscard]] bool hasFeed() const override { return m_updater.hasFeed(); }
    void whenChanged(QObject *context, std::function<void()> changed) override
    {
        QObject::connect(&m_updater, &Platform::Updater::canCheckForUpdatesChanged, context, changed);
        QObject::connect(&m_updater, &Platform::Updater::automaticallyChecksChanged, context, changed);
    }

private:
    Platform::Updater &m_updater;
};
