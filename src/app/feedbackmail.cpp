/*
 * Turns the facts of the running copy into a feedback mail and hands it over as a single mailto
 * URL. sendFeedback drives the steps: subject and body are built from the facts, feedbackMailUrl
 * encodes them, and the caller's composer receives the result. No state is kept between calls.
 */
#include "app/feedbackmail.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace App {

namespace {

QString orUnknown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("?") : value;
}

QString machineName()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 256 bytes are read, and trimming drops the line break that ends the value.
    return QString::fromUtf8(file.read(256)).trimmed();
}

QString nameAndVersion(const FeedbackFacts &facts)
{
    return QStringLiteral("Vellumar %1 (%2)").arg(orUnknown(facts.version), orUnknown(facts.build));
}

} // namespace

FeedbackFacts currentFeedbackFacts(const QString &build)
{
    return {QCoreApplication::applicationVersion(), build, QSysInfo::prettyProductName(), machineName()};
}

QString feedbackSubject(const FeedbackFacts &facts)
{
    return nameAndVersion(facts) + QStringLiteral(" beta feedback");
}

QString feedbackBody(const FeedbackFacts &facts)
{
    const QString info = nameAndVersion(facts) + u'\n' + facts.system + u'\n' + QStringLiteral("Machine: ") + facts.machine;
    return QCoreApplication::translate("Feedback", "Write your feedback here.") + QStringLiteral("\n\n\n---\n") + info;
}

QUrl feedbackMailUrl(const QString &recipient, const QString &subject, const QString &body)
{
    // Encoding comes before joining: a subject "a&b" becomes "a%26b", so the one bare "&" left
    // separates the two fields.
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(body);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool sendFeedback(const QString &recipient, const FeedbackFacts &facts, const MailComposer &compose)
{
    if (recipient.isEmpty())
        return false;
    const QUrl url = feedbackMailUrl(recipient, feedbackSubject(facts), feedbackBody(facts));
    // The composer is not called for an invalid URL.
    return url.isValid() && compose(url);
}

} // namespace App
