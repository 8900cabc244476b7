#pragma once

#include "model/modeltypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// The two doors through which files reach the model: the routing of opened files by their
// extension, and the file pickers the model asks the windows for.
namespace Model {

/// Where an opened file goes.
enum class OpenTarget { webReviewReply, document, media, commentExport };

/// By the lower-cased extension of the last component: "vellumarreview" a reply, "vellumar" a
/// document, an audiovisual name a video, anything else (no extension included) a comment export.
[[nodiscard]] OpenTarget openTarget(const QString &path);

/// A kind of file a picker offers.
enum class PickerContent { document, webReviewReply, commentExport, audiovisual, folder };

/// What a file dialog of the kind offers, in order. Libraries and reference folders are both
/// chosen as folders.
[[nodiscard]] QList<PickerContent> pickerContents(FilePickerKind kind);
/// Comment exports and replies may be chosen several at a time; everything else one at a time.
[[nodiscard]] bool allowsMultipleSelection(FilePickerKind kind);

/// The extensions, without dots, of the saved document and of a web review reply.
[[nodiscard]] QString documentExtension();
[[nodiscard]] QString webReviewReplyExtension();
/// The extensions, without dots, that a comment export is read by.
[[nodiscard]] const QStringList &commentExportExtensions();

/// What a file picker hands back: the chosen paths, a cancel, or a failure with its text.
struct PickerResult {
    enum class Outcome { chosen, cancelled, failed };

    Outcome outcome = Outcome::cancelled;
    /// Absolute local paths, when chosen.
    QStringList paths;
    /// The picker's description of its failure.
    QString failure;

    [[nodiscard]] static PickerResult chosen(QStringList paths) { return {Outcome::chosen, std::move(paths), {}}; }
    [[nodiscard]] static PickerResult cancelled() { return {}; }
    [[nodiscard]] static PickerResult failed(QString text) { return {Outcome::failed, {}, std::move(text)}; }

    bool operator==(const PickerResult &) const = default;
};

} // namespace Model
