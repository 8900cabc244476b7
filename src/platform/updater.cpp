#include "platform/updater.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>

#ifndef VELLUMAR_UPDATE_FEED
#define VELLUMAR_UPDATE_FEED ""
#endif

namespace Platform {

namespace {

// The feed is a few hundred bytes; anything far larger is not ours.
constexpr qint64 maxFeedBytes = 64 * 1024;
constexpr int transferTimeoutMs = 30'000;
/// Set on a reply that was stopped for its size.
constexpr char tooLargeProperty[] = "vellumarTooLarge";

bool isLoopback(const QUrl &url)
{
    if (url.host() == u"localhost"_qs)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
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

Updater::~Updater()
{
    if (m_reply)
        m_reply->abort();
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
    return !m_reply.isNull();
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
    if (!canCheckForUpdates())
        return;
    // Made on the first check only, so a build without a feed never touches the network.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QCoreApplication::applicationName(), m_currentVersion));
    m_userInitiated = userInitiated;
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    emit canCheckForUpdatesChanged(false);
}

void Updater::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    UpdateReport report;
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Qt reports its transfer timeout as a cancel; the one cancel of ours is a feed too large.
        report.failure = failureText(
            reply->property(tooLargeProperty).toBool()
                ? QCoreApplication::translate("Updater", "the update information could not be read.")
                : QCoreApplication::translate("Updater", "the server did not answer in time (timed out)."));
    } else if (reply->error() != QNetworkReply::NoError) {
        report.failure = failureText(reply->errorString());
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            report.failure = failureText(QCoreApplication::translate("Updater", "the server answered %1.").arg(status));
        else
            report = readFeed(reply->read(maxFeedBytes), m_currentVersion);
    }
    report.userInitiated = m_userInitiated;
    m_reply = nullptr;
    emit canCheckForUpdatesChanged(canCheckForUpdates());
    if (report.userInitiated || report.kind == UpdateReport::Kind::NewerVersion)
        emit reportReady(report);
}

UpdateReport Updater::readFeed(const QByteArray &document, const QString &currentVersion)
{
    UpdateReport report;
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
    if (newest > QVersionNumber::fromString(currentVersion)) {
        report.kind = UpdateReport::Kind::NewerVersion;
        report.page = page;
    } else {
        report.kind = UpdateReport::Kind::UpToDate;
    }
    return report;
}

} // namespace Platform
