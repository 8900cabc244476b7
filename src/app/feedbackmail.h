#pragma once

// The beta feedback message: a new mail in the user's mail program, addressed to the
// feedback recipient the build was configured with, carrying the version and the system.

#include <QString>
#include <QUrl>

#include <functional>

namespace App {

/// What the feedback message tells about the running copy.
struct FeedbackFacts {
    QString version;
    QString build;
    /// The system's name, as the distribution gives it.
    QString system;
    /// The hardware's product name; empty when it cannot be read.
    QString machine;
};

/// The facts of this run: version and build from the application's identity ("?" when
/// missing), the system's pretty name and the DMI product name.
[[nodiscard]] FeedbackFacts currentFeedbackFacts(const QString &build);

[[nodiscard]] QString feedbackSubject(const FeedbackFacts &facts);
[[nodiscard]] QString feedbackBody(const FeedbackFacts &facts);

/// The mailto address of the message. Each value is percent-encoded whole, so "&", "=", "+"
/// and "#" in the subject or body stay text instead of cutting the query.
[[nodiscard]] QUrl feedbackMailUrl(const QString &recipient, const QString &subject, const QString &body);

/// Hands the mailto address to a mail program; false when none took it.
using MailComposer = std::function<bool(const QUrl &mailto)>;

/// Hands the message to the mail program; false when there is no recipient or no program took it.
bool sendFeedback(const QString &recipient, const FeedbackFacts &facts, const MailComposer &compose);

} // namespace App
