#include "platform/settingsstore.h"

#include <QSettings>

#include <memory>

namespace Platform {

namespace {
std::unique_ptr<QSettings> open(const QString &iniPath)
{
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

void SettingsStore::setValue(const QString &key, const QVariant &value) const
{
    auto settings = open(m_iniPath);
    settings->setValue(key, value);
    settings->sync();
}

void SettingsStore::remove(const QString &key) const
{
    auto settings = open(m_iniPath);
    settings->remove(key);
    settings->sync();
}

} // namespace Platform
