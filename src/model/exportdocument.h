#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Model {

/// One finished export: the text of a marker or subtitle file, or the bytes of a report or a
/// web page. Built only through its named makers, so a case never carries another's payload.
class ExportDocument
{
public:
    enum class Kind { fcpxml, srt, edl, premiere, avid, pdf, webReview };

    // The text cases hold their file's UTF-8 as the writers make it: a long export is never held
    // as UTF-16 too.
    [[nodiscard]] static ExportDocument fcpxml(QByteArray utf8) { return {Kind::fcpxml, std::move(utf8), {}}; }
    [[nodiscard]] static ExportDocument srt(QByteArray utf8) { return {Kind::srt, std::move(utf8), {}}; }
    [[nodiscard]] static ExportDocument edl(QByteArray utf8) { return {Kind::edl, std::move(utf8), {}}; }
    [[nodiscard]] static ExportDocument premiere(QByteArray utf8) { return {Kind::premiere, std::move(utf8), {}}; }
    [[nodiscard]] static ExportDocument avid(QByteArray utf8) { return {Kind::avid, std::move(utf8), {}}; }
    [[nodiscard]] static ExportDocument pdf(QByteArray bytes) { return {Kind::pdf, std::move(bytes), {}}; }
    [[nodiscard]] static ExportDocument webReview(QByteArray bytes, qint64 round)
    {
        return {Kind::webReview, std::move(bytes), round};
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The bytes written to the file: the UTF-8 of a text, a report's or a page's bytes as they are.
    [[nodiscard]] QByteArray fileData() const { return m_bytes; }
    /// The round of a web page; none for every other case.
    [[nodiscard]] std::optional<qint64> round() const { return m_round; }

    bool operator==(const ExportDocument &) const = default;

private:
    ExportDocument(Kind kind, QByteArray bytes, std::optional<qint64> round)
        : m_kind(kind), m_bytes(std::move(bytes)), m_round(round)
    {
    }

    Kind m_kind;
    QByteArray m_bytes;
    std::optional<qint64> m_round;
};

/// The one file type the save dialog offers for an export.
struct ExportFileType {
    /// The file name suffix without its dot ("fcpxml").
    QString suffix;
    /// The dialog's filter, its name with the pattern ("Final Cut Pro XML (*.fcpxml)").
    QString nameFilter;

    bool operator==(const ExportFileType &) const = default;
};

/// fcpxml, srt, edl, xml, txt, pdf or html, each with its localized filter name.
[[nodiscard]] ExportFileType fileType(ExportDocument::Kind kind);

/// An export ready for the save dialog.
struct Export {
    ExportDocument document;
    /// The proposed file name, without its suffix: the dialog adds the type's.
    QString name;
    ExportFileType type;
    /// The localized line the dialog shows above the file list.
    QString message;

    /// The document under the name, with its kind's file type and message line.
    [[nodiscard]] static Export of(ExportDocument document, QString name);

    bool operator==(const Export &) const = default;
};

} // namespace Model
