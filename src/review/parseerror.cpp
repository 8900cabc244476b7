/*
 * Turns the stored kind, extension and skipped warnings into two texts: message() builds a
 * translated one for the user, while what() returns a fixed English literal, which allocates
 * nothing and so suits noexcept. Both switches list every kind without a default, and the return
 * after each covers a value outside the enum.
 */
#include "review/parseerror.h"

#include <QCoreApplication>

QString ParseError::message() const
{
    switch (m_kind) {
    case Kind::unsupportedFormat: {
        // The extension is held without its dot, so pdf shows as (.pdf).
        const QString shown = m_extension.isEmpty()
            ? QCoreApplication::translate("ParseError", "no extension")
            : u'.' + m_extension;
        return QCoreApplication::translate(
                   "ParseError",
                   "Unsupported format (%1). Drop a .csv, .txt, .xml, .fiojson or .edl comment export.")
            .arg(shown);
    }
    case Kind::notReadable:
        return QCoreApplication::translate("ParseError", "The file can't be read: it isn't UTF-8 encoded.");
    case Kind::malformedJSON:
        return QCoreApplication::translate("ParseError", "This .fiojson isn't a valid export.");
    case Kind::noComments: {
        QString message = QCoreApplication::translate("ParseError", "No comment in this file is placed on a frame.");
        // Warnings follow in the order held, each after one space; with none, the sentence stands
        // alone.
        for (const QString &warning : m_skipped)
            message += u' ' + warning;
        return message;
    }
    case Kind::unrecognizedCSV:
        return QCoreApplication::translate(
            "ParseError",
            "This CSV doesn't look like a comment export Vellumar recognises: it needs a time column "
            "(Timecode, Time, Frame, …) and a text column (Comment, Note, …).");
    }
    return {};
}

const char *ParseError::what() const noexcept
{
    switch (m_kind) {
    case Kind::unsupportedFormat: return "unsupported format";
    case Kind::notReadable: return "not readable";
    case Kind::malformedJSON: return "malformed JSON";
    case Kind::noComments: return "no comments";
    case Kind::unrecognizedCSV: return "unrecognized CSV";
    }
    return "parse error";
}
