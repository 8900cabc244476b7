#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace Platform {

/// The application's stored settings. The keys are a file contract: stored values must stay
/// readable across versions. Every call opens the store afresh, so any thread may use it.
class SettingsStore
{
public:
    /// The user's own settings of the application.
    SettingsStore() = default;
    /// Settings kept in one INI file (tests and tools).
    [[nodiscard]] static SettingsStore iniFile(const QString &path);

    [[nodiscard]] QVariant value(const QString &key) const;

    /// The store opened once for several reads in a row, on the thread that made it.
    class Reads
    {
    public:
        explicit Reads(std::unique_ptr<QSettings> settings);
        Reads(Reads &&) noexcept;
        ~Reads();
        [[nodiscard]] QVariant value(const QString &key) const;

    private:
        std::unique_ptr<QSettings> m_settings;
    };
    [[nodiscard]] Reads reads() const;

    void setValue(const QString &key, const QVariant &value) const;
    void remove(const QString &key) const;

private:
    QString m_iniPath;
};

} // namespace Platform
