/*
 * Fetches a feed, compares its version with the running one and reports the result by signal. Both
 * public check methods go through check(), which sets m_checking and m_userInitiated and hands the
 * feed to the fetcher; the answer returns through the callback to finish(), which turns it into an
 * UpdateReport, using readFeed() for a 200 answer, and clears m_checking. An unusable feed is
 * dropped in the constructor, so later code only asks whether there is one. m_userInitiated
 * decides at the end whether a result other than a newer version is told.
 */
#include "platform/updater.h"

#include "platform/feedfetcher.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QVersionNumber>

#include <arpa/inet.h>

#ifndef VELLUMAR_UPDATE_FEED
#define VELLUMAR_UPDATE_FEED ""
#endif

namespace Platform {

namespace {

/// Whether the address is this machine's: localhost, 127.0.0.0/8 or ::1 (also written as a
/// mapped IPv4 address). The URL has written an IPv4 address in its dotted form already.
bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host == u"localhost"_qs)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

QString failureText(const QString &why)
{
    return QCoreApplication::translate("Updater", "The update check failed: %1").arg(why);
}

} // namespace

Updater::Updater(QUrl feed, QString currentVersion, SettingsStore store, QObject *parent)
    : QObject(parent)
    , m_feed(isUsableFeed(feed) ? std::move(feed) : QUrl())
    , m_currentVersion(std::move(currentVersion))
    , m_store(std::move(store))
{
}

// The callback given to fetch() holds a bare `this`, so the fetcher is deleted here in the body,
// while the members that finish() reads still exist.
Updater::~Updater()
{
    // A check still running ends without a word.
    delete m_fetcher;
}

QUrl Updater::configuredFeed()
{
    return QUrl(QString::fromUtf8(VELLUMAR_UPDATE_FEED));
}

bool Updater::isUsableFeed(const QUrl &feed)
{
    if (!feed.isValid() || feed.host().isEmpty())
        return false;
    if (feed.scheme() == u"https"_qs)
        return true;
    // Plain HTTP never leaves the machine: only for a feed served locally.
    return feed.scheme() == u"http"_qs && isLoopback(feed);
}

bool Updater::automaticallyChecks() const
{
    return m_store.value(QString::fromLatin1(automaticChecksKey)).toBool();
}

void Updater::setAutomaticallyChecks(bool on)
{
    if (on == automaticallyChecks())
        return;
    m_store.setValue(QString::fromLatin1(automaticChecksKey), on);
    emit automaticallyChecksChanged(on);
}

bool Updater::isChecking() const
{
    return m_checking;
}

bool Updater::canCheckForUpdates() const
{
    return hasFeed() && !isChecking();
}

void Updater::start()
{
    if (automaticallyChecks())
        checkForUpdatesInBackground();
}

void Updater::checkForUpdatesInBackground()
{
    check(false);
}

void Updater::checkForUpdates()
{
    check(true);
}

void Updater::check(bool userInitiated)
{
    // A call during a running check is dropped, not queued, and leaves that check's
    // m_userInitiated as it was.
    if (!canCheckForUpdates())
        return;
    // Made on the first check only, so a build without a feed never opens the network module.
    if (!m_fetcher)
        m_fetcher = makeFeedFetcher(this);
    m_userInitiated = userInitiated;
    m_checking = true;
    if (m_fetcher) {
        m_fetcher->fetch(m_feed, QStringLiteral("%1/%2").arg(QCoreApplication::applicationName(), m_currentVersion),
                         [this](const FeedAnswer &answer) { finish(answer); });
    } else {
        // The module's absence is logged; the user hears of it as of any failed check.
        FeedAnswer missing;
        missing.error = QCoreApplication::translate("Updater", "Vellumar's network module could not be opened.");
        // Deferred to the event loop so that finish() runs after the signal below has said false;
        // called directly, its true would come first and listeners would be left with false.
        QTimer::singleShot(0, this, [this, missing] { finish(missing); });
    }
    emit canCheckForUpdatesChanged(false);
}

void Updater::finish(const FeedAnswer &answer)
{
    UpdateReport report;
    switch (answer.outcome) {
    case FeedAnswer::Outcome::timedOut:
        report.failure =
            failureText(QCoreApplication::translate("Updater", "the server did not answer in time (timed out)."));
        break;
    case FeedAnswer::Outcome::tooLarge:
        report.failure =
            failureText(QCoreApplication::translate("Updater", "the update information could not be read."));
        break;
    case FeedAnswer::Outcome::failed:
        report.failure = failureText(answer.error);
        break;
    case FeedAnswer::Outcome::answered:
        if (answer.status != 200)
            report.failure =
                failureText(QCoreApplication::translate("Updater", "the server answered %1.").arg(answer.status));
        else
            report = readFeed(answer.body, m_currentVersion);
        break;
    }
    // readFeed() replaces the whole report, so this is set only after the switch.
    report.userInitiated = m_userInitiated;
    // Cleared first, because canCheckForUpdates() reads it for the signal's argument.
    m_checking = false;
    emit canCheckForUpdatesChanged(canCheckForUpdates());
    if (report.userInitiated || report.kind == UpdateReport::Kind::NewerVersion)
        emit reportReady(report);
}

UpdateReport Updater::readFeed(const QByteArray &document, const QString &currentVersion)
{
    UpdateReport report;
    // Text that is not JSON gives an empty object, hence a null version number, and is refused by
    // the check below.
    const QJsonObject feed = QJsonDocument::fromJson(document).object();
    const QString version = feed.value(u"version"_qs).toString();
    const QVersionNumber newest = QVersionNumber::fromString(version);
    const QUrl page(feed.value(u"page"_qs).toString(), QUrl::StrictMode);
    // The page is opened in the browser on the user's word: only a web address is taken.
    if (newest.isNull() || !page.isValid() || page.scheme() != u"https"_qs || page.host().isEmpty()) {
        report.failure = failureText(QCoreApplication::translate("Updater", "the update information could not be read."));
        return report;
    }
    report.version = version;
    // Numbers are compared part by part, so 2.10 is newer than 2.9.
    if (newest > QVersionNumber::fromString(currentVersion)) {
        report.kind = UpdateReport::Kind::NewerVersion;
        report.page = page;
    } else {
        report.kind = UpdateReport::Kind::UpToDate;
    }
    return report;
}

} // namespace Platform
