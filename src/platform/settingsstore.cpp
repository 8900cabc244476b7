/*
 * Reads and writes settings through short-lived QSettings objects. The store itself holds only a
 * path, and each call opens the backing file from it; a batch of reads instead keeps one opened
 * object for its lifetime.
 */
#include "platform/settingsstore.h"

#include <QSettings>

#include <memory>

namespace Platform {

namespace {
std::unique_ptr<QSettings> open(const QString &iniPath)
{
    // A default-constructed store has no path and so gets the user's own settings.
    if (iniPath.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Tarvo"), QStringLiteral("Vellumar"));
    return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}
} // namespace

SettingsStore SettingsStore::iniFile(const QString &path)
{
    SettingsStore store;
    store.m_iniPath = path;
    return store;
}

QVariant SettingsStore::value(const QString &key) const
{
    return open(m_iniPath)->value(key);
}

// Each opening finds the files and stats them again: a dozen reads at start took as many.
SettingsStore::Reads SettingsStore::reads() const
{
    return Reads(open(m_iniPath));
}

SettingsStore::Reads::Reads(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}
// Defaulted here, where QSettings is complete: the header only declares it, and unique_ptr must be
// able to delete it.
SettingsStore::Reads::Reads(Reads &&) noexcept = default;
SettingsStore::Reads::~Reads() = default;

QVariant SettingsStore::Reads::value(const QString &key) const
{
    return m_settings->value(key);
}

void SettingsStore::setValue(const QString &key, const QVariant &value) const
{
    auto settings = open(m_iniPath);
    settings->setValue(key, value);
    // Writes the change out now and picks up what other processes changed meanwhile.
    settings->sync();
}

void SettingsStore::remove(const QString &key) const
{
    auto settings = open(m_iniPath);
    settings->remove(key);
    settings->sync();
}

} // namespace Platform
