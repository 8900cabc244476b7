#pragma once

// The update feed's transfer: QNetworkAccessManager in the module vellumar_network, opened at
// the first check, so that a process start does not load QtNetwork.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QUrl;

namespace Platform {

/// How a transfer ended.
struct FeedAnswer {
    enum class Outcome {
        /// The server answered: `status` and `body` hold what it said.
        answered,
        /// The server did not answer within `feedTransferTimeoutMs`.
        timedOut,
        /// The document grew past `maxFeedBytes`, and the transfer was stopped.
        tooLarge,
        /// The transfer failed: `error` says why, for the user.
        failed,
    };
    Outcome outcome = Outcome::failed;
    int status = 0;
    QByteArray body;
    QString error;
};

/// The feed is a few hundred bytes; anything far larger is not ours.
inline constexpr qint64 maxFeedBytes = 64 * 1024;
inline constexpr int feedTransferTimeoutMs = 30'000;

class FeedFetcher
{
public:
    virtual ~FeedFetcher() = default;
    /// Starts a GET of `feed`. `done` is called once, from the event loop, unless the fetcher
    /// is deleted first; a transfer still running then is stopped without a word.
    virtual void fetch(const QUrl &feed, const QString &userAgent, std::function<void(const FeedAnswer &)> done) = 0;
};

/// A fetcher, a QObject child of `parent` that its parent deletes; null, logged, when the module
/// cannot be opened.
[[nodiscard]] FeedFetcher *makeFeedFetcher(QObject *parent);

} // namespace Platform

/// The module's entry: `makeFeedFetcher` once the module is open.
extern "C" Platform::FeedFetcher *vellumarMakeFeedFetcher(QObject *parent);
