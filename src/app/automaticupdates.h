#pragma once

#include "platform/settingsstore.h"

#include <QString>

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
};

/// The stored automatic-check setting alone, for a build without an updater: it is kept and
/// shown, and no check can start.
class StoredUpdateSetting final : public AutomaticUpdates
{
public:
    static inline const QString key = QStringLiteral("Updates/automaticallyChecks");

    explicit StoredUpdateSetting(Platform::SettingsStore settings) : m_settings(std::move(settings)) {}

    [[nodiscard]] bool automaticallyChecksForUpdates() const override
    {
        // Nothing is fetched from the network until the user turns checking on.
        return m_settings.value(key).toBool();
    }
    void setAutomaticallyChecksForUpdates(bool checks) override { m_settings.setValue(key, checks); }
    [[nodiscard]] bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}

private:
    Platform::SettingsStore m_settings;
};
