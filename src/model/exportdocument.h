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

    [[nodiscard]] static ExportDocument fcpxml(QString text) { return {Kind::fcpxml, std::move(text), {}, {}}; }
    [[nodiscard]] static ExportDocument srt(QString text) { return {Kind::srt, std::move(text), {}, {}}; }
    [[nodiscard]] static ExportDocument edl(QString text) { return {Kind::edl, std::move(text), {}, {}}; }
    [[nodiscard]] static ExportDocument premiere(QString text) { return {Kind::premiere, std::move(text), {}, {}}; }
    [[nodiscard]] static ExportDocument avid(QString text) { return {Kind::avid, std::move(text), {}, {}}; }
    [[nodiscard]] static ExportDocument pdf(QByteArray bytes) { return {Kind::pdf, {}, std::move(bytes), {}}; }
    [[nodiscard]] static ExportDocument webReview(QByteArray bytes, qint64 round)
    {
        return {Kind::webReview, {}, std::move(bytes), round};
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The bytes written to the file: the UTF-8 of a text, a report's or a page's bytes as they are.
    [[nodiscard]] QByteArray fileData() const { return isText() ? m_text.toUtf8() : m_bytes; }
    /// The round of a web page; none for every other case.
    [[nodiscard]] std::optional<qint64> round() const { return m_round; }

    bool operator==(const ExportDocument &) const = default;

private:
    ExportDocument(Kind kind, QString text, QByteArray bytes, std::optional<qint64> round)
        : m_kind(kind), m_text(std::move(text)), m_bytes(std::move(bytes)), m_round(round)
    {
    }
    [[nodiscard]] bool isText() const { return m_kind != Kind::pdf && m_kind != Kind::webReview; }

    Kind m_kind;
    QString m_text;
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
