#pragma once

// Update checks: they only tell the user. Nothing is downloaded, installed or run; software
// installed on Linux is updated by the package manager. Without a feed address (build
// configuration, none by default) no check can start and no network request is ever made.

#include "platform/settingsstore.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace Platform {

class FeedFetcher;
struct FeedAnswer;

/// What a finished check found.
struct UpdateReport {
    enum class Kind { NewerVersion, UpToDate, Failed };
    Kind kind = Kind::Failed;
    /// The newest version the feed names (NewerVersion, UpToDate).
    QString version;
    /// Where the newer version can be had (NewerVersion).
    QUrl page;
    /// Why the check failed (Failed), for the user.
    QString failure;
    bool userInitiated = false;
};

/// The update checker. The feed is a small JSON document fetched over HTTPS:
/// {"version": "2.2", "page": "https://…"} — the newest version and a page to get it from.
class Updater final : public QObject
{
    Q_OBJECT

public:
    /// The settings key of the automatic-check setting; off when absent.
    static constexpr auto automaticChecksKey = "Updates/automaticallyChecks";

    /// A checker against this feed, comparing with `currentVersion`. An empty feed disables checks.
    Updater(QUrl feed, QString currentVersion, SettingsStore store = {}, QObject *parent = nullptr);
    ~Updater() override;

    /// The feed address this build was configured with; empty by default.
    [[nodiscard]] static QUrl configuredFeed();
    /// Whether the feed address is usable: HTTPS, or plain HTTP to this machine's loopback.
    [[nodiscard]] static bool isUsableFeed(const QUrl &feed);

    [[nodiscard]] bool hasFeed() const { return !m_feed.isEmpty(); }
    [[nodiscard]] bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    /// True when a check can start now: a feed is set and no check is running.
    [[nodiscard]] bool canCheckForUpdates() const;
    [[nodiscard]] bool isChecking() const;

    /// The launch step: one background check when automatic checks are on.
    void start();
    /// A check that speaks only when there is a newer version.
    void checkForUpdatesInBackground();
    /// A check that always reports: a newer version, up to date, or the failure.
    void checkForUpdates();

    /// Reads the feed document; a Failed report when it is not one.
    [[nodiscard]] static UpdateReport readFeed(const QByteArray &document, const QString &currentVersion);

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void automaticallyChecksChanged(bool on);
    /// A check has something to tell the user (every user check; a background check only of a
    /// newer version).
    void reportReady(const Platform::UpdateReport &report);

private:
    void check(bool userInitiated);
    void finish(const FeedAnswer &answer);

    QUrl m_feed;
    QString m_currentVersion;
    SettingsStore m_store;
    /// Made at the first check; null after, when its module could not be opened.
    FeedFetcher *m_fetcher = nullptr;
    bool m_checking = false;
    bool m_userInitiated = false;
};

} // namespace Platform
