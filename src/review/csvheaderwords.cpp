/*
 * Supplies the lower-case words from which CSVColumnMapping::suggested guesses each column's role.
 * firstHeader trims and lower-cases a header before looking it up, so a word written here with a
 * capital or an outer space would never match.
 */
#include "review/csvreader.h"

// The header words by which a comment export's columns are recognised when no mapping is given.
namespace CommentParser {

namespace HeaderWords {

const QStringList &time()
{
    // Cells under "frame" are read as plain frame numbers; under the other words 90 means seconds,
    // and 1:30 gives 1 * 60 + 30 = 90.
    static const QStringList words = {u"frame"_qs,   u"timecode"_qs, u"timecode in"_qs, u"time in"_qs, u"time"_qs,
                                      u"in"_qs,      u"in point"_qs, u"start"_qs,       u"start time"_qs,
                                      u"tc"_qs,      u"tc in"_qs,    u"record in"_qs,   u"source in"_qs};
    return words;
}

const QStringList &text()
{
    // The file's column order decides, not this list's: headers Notes, Comment pick Notes.
    static const QStringList words = {u"comment"_qs,      u"comments"_qs,    u"text"_qs,
                                      u"note"_qs,         u"notes"_qs,       u"marker notes"_qs,
                                      u"marker note"_qs,  u"description"_qs};
    return words;
}

const QStringList &file()
{
    static const QStringList words = {u"file"_qs, u"filename"_qs, u"file name"_qs, u"asset name"_qs};
    return words;
}

const QStringList &author()
{
    static const QStringList words = {u"commenter"_qs, u"author"_qs,   u"name"_qs,
                                      u"user"_qs,      u"reviewer"_qs, u"marker name"_qs};
    return words;
}

const QStringList &completed()
{
    static const QStringList words = {u"complete"_qs, u"completed"_qs, u"done"_qs, u"resolved"_qs, u"status"_qs};
    return words;
}

const QStringList &annotation()
{
    static const QStringList words = {u"annotation"_qs};
    return words;
}

const QStringList &reply()
{
    static const QStringList words = {u"reply"_qs};
    return words;
}

const QStringList &type()
{
    // A matched column filters rows: a non-blank cell other than "comment" gets its row skipped
    // and counted.
    static const QStringList words = {u"marker type"_qs, u"type"_qs};
    return words;
}

} // namespace HeaderWords

} // namespace CommentParser
