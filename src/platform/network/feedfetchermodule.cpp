/*
 * Downloads one feed over HTTP and reports the result through a callback. A fetch starts the
 * request and watches its progress; when the reply finishes, for whatever reason, it is condensed
 * into an answer. A property on the reply carries the size verdict from the progress handler to
 * that last step.
 */
#include "platform/feedfetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

/// Set on a reply that was stopped for its size.
constexpr char tooLargeProperty[] = "vellumarTooLarge";

Platform::FeedAnswer answerOf(QNetworkReply &reply)
{
    using Outcome = Platform::FeedAnswer::Outcome;
    Platform::FeedAnswer answer;
    if (reply.error() == QNetworkReply::OperationCanceledError) {
        // Qt reports its transfer timeout as a cancel; the one cancel of ours is a feed too large.
        answer.outcome = reply.property(tooLargeProperty).toBool() ? Outcome::tooLarge : Outcome::timedOut;
    } else if (reply.error() != QNetworkReply::NoError) {
        // An HTTP error such as 404 lands here too: Qt's text is passed on, the status code is
        // not.
        answer.error = reply.errorString();
    } else {
        answer.outcome = Outcome::answered;
        answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply.read(Platform::maxFeedBytes);
    }
    return answer;
}

class Fetcher final : public QObject, public Platform::FeedFetcher
{
public:
    explicit Fetcher(QObject *parent) : QObject(parent) {}

    ~Fetcher() override
    {
        if (m_reply) {
            // abort() emits finished at once; disconnected first, it cannot call `done` from a
            // fetcher being destroyed.
            m_reply->disconnect(this);
            m_reply->abort();
        }
    }

    void fetch(const QUrl &feed, const QString &userAgent,
               std::function<void(const Platform::FeedAnswer &)> done) override
    {
        QNetworkRequest request(feed);
        request.setTransferTimeout(Platform::feedTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        QNetworkReply *reply = m_network.get(request);
        m_reply = reply;
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // A feed of exactly maxFeedBytes still passes. The mark must precede abort(), whose
            // finished signal runs answerOf before abort() returns.
            if (received > Platform::maxFeedBytes) {
                reply->setProperty(tooLargeProperty, true);
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
            // Deferred, since the reply is still emitting its signal and answerOf has yet to read
            // it.
            reply->deleteLater();
            done(answerOf(*reply));
        });
    }

private:
    QNetworkAccessManager m_network{this};
    // Becomes null once the finished reply is deleted, so the destructor aborts only one that
    // still exists.
    QPointer<QNetworkReply> m_reply;
};

} // namespace

extern "C" Platform::FeedFetcher *vellumarMakeFeedFetcher(QObject *parent)
{
    return new Fetcher(parent);
}
