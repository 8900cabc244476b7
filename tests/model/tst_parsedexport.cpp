#include "model/exportreading.h"
#include "review/commentparser.h"
#include "review/parseerror.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <variant>

// A re-read at a new rate, duration or start timecode takes the records parsed from the kept
// bytes once. Whatever the settings, one after another, that must give exactly what a fresh
// read of the bytes at the same settings gives: comments, frames, indexes, warnings and errors.

using Generate = std::function<QByteArray(QRandomGenerator &)>;
Q_DECLARE_METATYPE(Generate)

namespace {

QString twoDigits(qint64 value)
{
    return u"%1"_qs.arg(value, 2, 10, QChar(u'0'));
}

// Mostly timecodes, with frame fields up to 59 so that slower rates refuse some, hours either
// side of a 01:00:00:00 start, and now and then one no rate reads.
QString randomTimecode(QRandomGenerator &random)
{
    switch (random.bounded(12)) {
    case 0: return u"12:3x:00:00"_qs;
    case 1: return u"1:2:3"_qs;
    case 2: return u"-01:00:00:00"_qs;
    default: break;
    }
    return twoDigits(random.bounded(2)) + u':' + twoDigits(random.bounded(60)) + u':'
           + twoDigits(random.bounded(60)) + u':' + twoDigits(random.bounded(60));
}

// A time cell of any kind the CSV reader takes, and some it does not.
QString randomTimeCell(QRandomGenerator &random)
{
    switch (random.bounded(10)) {
    case 0: return u"%1.%2"_qs.arg(random.bounded(4000)).arg(random.bounded(100));
    case 1: return u"%1:%2.5"_qs.arg(random.bounded(90)).arg(twoDigits(random.bounded(60)));
    case 2: return u"1e300"_qs; // seconds beyond any frame
    case 3: return random.bounded(2) ? u" "_qs : u"soon"_qs;
    default: return randomTimecode(random);
    }
}

QByteArray csvExport(QRandomGenerator &random, char separator)
{
    static const QStringList types = {u""_qs, u"Comment"_qs, u"Chapter"_qs};
    const QChar sep = QChar::fromLatin1(separator);
    QString text = QStringList{u"Timecode"_qs, u"Comment"_qs, u"Commenter"_qs, u"Done"_qs, u"Type"_qs, u"File"_qs}
                       .join(sep)
                   + u'\n';
    const int rows = 20 + random.bounded(40);
    for (int row = 0; row < rows; ++row) {
        text += QStringList{randomTimeCell(random), u"note %1"_qs.arg(row),
                            row % 3 ? u"Ana"_qs : (row % 2 ? u" \t"_qs : QString()), row % 4 ? u"no"_qs : u"yes"_qs,
                            types[random.bounded(types.size() * 4) / 4 % types.size()], u"clip.mov"_qs}
                    .join(sep)
                + u'\n';
    }
    return text.toUtf8();
}

QByteArray frameColumnExport(QRandomGenerator &random)
{
    QByteArray text = "Frame,Note\n";
    for (int row = 0; row < 30; ++row) {
        const qint64 frame = random.bounded(5) == 0 ? -qint64(random.bounded(100)) : qint64(random.bounded(200000));
        text += QByteArray::number(frame) + (row % 7 == 0 ? ".5" : "") + ",f" + QByteArray::number(row) + '\n';
    }
    return text + "1e30,too far\n";
}

QByteArray avidTextExport(QRandomGenerator &random)
{
    QByteArray text;
    for (int row = 0; row < 30; ++row) {
        text += u"%1\t%2\tV1\tred\t%3\t1\t%4\n"_qs
                    // A first line of another shape would make the file a table.
                    .arg(row % 5 ? u"Ben"_qs : QString(), row ? randomTimecode(random) : u"01:00:00:00"_qs,
                         row % 6 ? u"a%1"_qs.arg(row) : QString(), row % 2 ? u"Grade"_qs : QString())
                    .toUtf8();
    }
    return text;
}

QByteArray edlExport(QRandomGenerator &random)
{
    QByteArray text = "TITLE: Notes\nFCM: NON-DROP FRAME\n\n";
    for (int event = 0; event < 30; ++event) {
        const QString at = randomTimecode(random);
        text += u"%1  001      V     C        %2 %2 %2 %2\n %3 |C:ResolveColorBlue |M:%4 |D:1\n\n"_qs
                    .arg(event + 1, 3, 10, QChar(u'0'))
                    .arg(at, event % 4 ? u"e%1"_qs.arg(event) : QString(), event % 3 ? u"Ana"_qs : QString())
                    .toUtf8();
    }
    return text;
}

QByteArray avidXMLExport(QRandomGenerator &random)
{
    QByteArray text = "<Avid><AvClass id=\"ATTR\"><AvClass id=\"ATTR\">";
    const auto attribute = [&text](const QString &name, const QString &value) {
        text += "<AvProp name=\"OMFI:ATTB:Name\">" + name.toUtf8() + "</AvProp>";
        text += "<AvProp name=\"OMFI:ATTB:StringAttribute\">" + value.toUtf8() + "</AvProp>";
    };
    for (int record = 0; record < 30; ++record) {
        text += "<AvClass id=\"ATTR\">";
        if (record % 9)
            attribute(u"_ATN_CRM_TC"_qs, randomTimecode(random));
        attribute(u"_ATN_CRM_COM"_qs, record % 5 ? u"x%1"_qs.arg(record) : QString());
        attribute(u"_ATN_CRM_MARKNAME"_qs, u"Mark"_qs);
        if (record % 3)
            attribute(u"_ATN_CRM_USER"_qs, u"Cleo"_qs);
        text += "</AvClass>";
    }
    return text + "</AvClass></AvClass></Avid>";
}

QByteArray frameIOExport(QRandomGenerator &random)
{
    QByteArray text = R"({"asset": {"name": "cut.mov", "fps": 29.97, "duration": 120}, "comments": [)";
    for (int comment = 0; comment < 30; ++comment) {
        const QByteArray frame = random.bounded(6) ? QByteArray::number(random.bounded(5000)) : "\"later\"";
        text += QByteArray(comment ? "," : "") + R"({"frame": )" + frame + R"(, "text": "j)" + QByteArray::number(comment)
                + R"(", "owner": {"name": "Dee"}})";
    }
    return text + "]}";
}

/// Random reading settings: any supported rate, no, a short or a long duration, and start
/// timecodes valid, invalid or past the markers.
Model::ReadingInputs randomInputs(QRandomGenerator &random, const QString &fileName)
{
    static const QStringList starts = {u"01:00:00:00"_qs, u"00:00:00:00"_qs, u"00:30:10:05"_qs, u"start"_qs,
                                       u"02:00:00:00"_qs};
    Model::ReadingInputs in;
    in.frameRate = FrameRate::all()[random.bounded(FrameRate::all().size())];
    const qint64 totals[] = {0, 1, 900, 200000};
    if (const int pick = random.bounded(5); pick < 4)
        in.knownTotal = totals[pick];
    in.edlStartTimecode = starts[random.bounded(starts.size())];
    in.avidStartTimecode = starts[random.bounded(starts.size())];
    in.fallbackName = fileName;
    return in;
}

/// What a read gave: the comment set without the fresh ids each read makes, or the error.
using Outcome = std::variant<CommentSource, QString>;

template <typename Read>
Outcome outcomeOf(Read read)
{
    try {
        CommentSource source = read();
        for (ReviewComment &comment : source.comments)
            comment.id = QUuid();
        return source;
    } catch (const ParseError &error) {
        return error.message();
    }
}

QString described(const Outcome &outcome)
{
    if (const auto *error = std::get_if<QString>(&outcome))
        return u"error: "_qs + *error;
    const auto &source = std::get<CommentSource>(outcome);
    QStringList comments;
    for (const ReviewComment &c : source.comments)
        comments.append(u"#%1@%2 %3/%4"_qs.arg(c.index).arg(c.frame).arg(c.text, c.commenter));
    return u"%1 at %2, %3 frames, warnings [%4], comments [%5]"_qs.arg(source.name, source.frameRate.label())
        .arg(source.totalFrames)
        .arg(source.warnings.join(u" | "), comments.join(u", "));
}

// The commenter rule and the kept ids as a model applied them to a finished set, one comment at
// a time: the readers now do both while they make each comment.
void finishedAfterwards(CommentSource &source, const CommentParser::CommenterRule &rule, QList<QUuid> &ids)
{
    for (ReviewComment &comment : source.comments) {
        const bool blank = std::all_of(comment.commenter.cbegin(), comment.commenter.cend(),
                                       [](QChar c) { return c == u' ' || c == u'\t'; });
        if (rule.overrideAll || comment.commenter == u"Unknown" || blank)
            comment.commenter = rule.name;
        if (comment.index < 0)
            continue;
        if (comment.index >= ids.size())
            ids.resize(comment.index + 1);
        if (ids[comment.index].isNull())
            ids[comment.index] = comment.id;
        comment.id = ids[comment.index];
    }
}

// Null entries at the end of an id table stand for no index at all.
QList<QUuid> trimmedTable(QList<QUuid> ids)
{
    while (!ids.isEmpty() && ids.last().isNull())
        ids.removeLast();
    return ids;
}

void addFormatRows()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Generate>("generate");
    const QList<std::pair<QString, Generate>> formats = {
        {u"review.csv"_qs, [](QRandomGenerator &r) { return csvExport(r, ','); }},
        {u"frames.csv"_qs, frameColumnExport},
        {u"review.txt"_qs, [](QRandomGenerator &r) { return csvExport(r, '\t'); }},
        {u"locators.txt"_qs, avidTextExport},
        {u"markers.edl"_qs, edlExport},
        {u"locators.xml"_qs, avidXMLExport},
        {u"review.fiojson"_qs, frameIOExport},
    };
    for (const auto &[fileName, generate] : formats)
        QTest::newRow(qPrintable(fileName)) << fileName << generate;
}

} // namespace

class TestParsedExport : public QObject
{
    Q_OBJECT

private slots:
    void rereadEqualsFreshRead_data();
    void rereadEqualsFreshRead();
    void finishingWhileReadingEqualsFinishingAfter_data();
    void finishingWhileReadingEqualsFinishingAfter();
};

void TestParsedExport::rereadEqualsFreshRead_data()
{
    addFormatRows();
}

void TestParsedExport::rereadEqualsFreshRead()
{
    QFETCH(QString, fileName);
    QFETCH(Generate, generate);
    const QString extension = Model::lowerCasedExtension(fileName);
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QRandomGenerator random(seed);
        const QByteArray data = generate(random);
        const Model::ParsedExport kept = Model::parseCommentExport(data, extension, std::nullopt);
        for (int step = 0; step < 40; ++step) {
            const Model::ReadingInputs in = randomInputs(random, fileName);
            const Outcome reread = outcomeOf([&] { return Model::parsedCommentSource(kept, in); });
            const Outcome fresh = outcomeOf([&] { return Model::readCommentExport(data, extension, in); });
            QVERIFY2(reread == fresh, qPrintable(u"seed %1, step %2:\n re-read %3\n fresh   %4"_qs.arg(seed)
                                                     .arg(step)
                                                     .arg(described(reread), described(fresh))));

            // One setting changed: where the records don't read it (the model then keeps the set it
            // has), the read must give that same set.
            const Model::ReadingInputs drawn = randomInputs(random, fileName);
            Model::ReadingInputs changed = in;
            switch (step % 4) {
            case 0: changed.frameRate = drawn.frameRate; break;
            case 1: changed.knownTotal = drawn.knownTotal; break;
            case 2: changed.edlStartTimecode = drawn.edlStartTimecode; break;
            default: changed.avidStartTimecode = drawn.avidStartTimecode; break;
            }
            Model::ReadRecipe before;
            before.inputs = in;
            Model::ReadRecipe after;
            after.inputs = changed;
            if (Model::recipeUsedBy(kept, before) == Model::recipeUsedBy(kept, after)) {
                const Outcome unchanged = outcomeOf([&] { return Model::readCommentExport(data, extension, changed); });
                QVERIFY2(unchanged == fresh, qPrintable(u"seed %1, step %2: a setting the records don't read changed "
                                                    u"the set:\n %3\n %4"_qs.arg(seed)
                                                        .arg(step)
                                                        .arg(described(unchanged), described(fresh))));
            }
        }
    }
}

void TestParsedExport::finishingWhileReadingEqualsFinishingAfter_data()
{
    addFormatRows();
}

// Re-reads, one after another, each with some commenter rule, on an id table that an earlier
// parse of the same file began: what the reader finishes as it goes must be what finishing the
// set afterwards gives, ids, commenters and table alike.
void TestParsedExport::finishingWhileReadingEqualsFinishingAfter()
{
    QFETCH(QString, fileName);
    QFETCH(Generate, generate);
    const QString extension = Model::lowerCasedExtension(fileName);
    const QStringList names = {u"Rev"_qs, QString(), u"Unknown"_qs, u"Ana"_qs};
    for (quint32 seed = 1; seed <= 4; ++seed) {
        QRandomGenerator random(seed);
        const QByteArray data = generate(random);
        const Model::ParsedExport kept = Model::parseCommentExport(data, extension, std::nullopt);
        // Every other index keeps an id an earlier parse drew; the rest are not known yet.
        QList<QUuid> table;
        try {
            const CommentSource earlier = Model::readCommentExport(data, extension, randomInputs(random, fileName));
            for (const ReviewComment &comment : earlier.comments) {
                if (comment.index % 2 == 0) {
                    table.resize(std::max(table.size(), comment.index + 1));
                    table[comment.index] = comment.id;
                }
            }
        } catch (const ParseError &) {
        }
        for (int step = 0; step < 20; ++step) {
            const Model::ReadingInputs in = randomInputs(random, fileName);
            const CommentParser::CommenterRule rule{names[random.bounded(names.size())], random.bounded(4) == 0};
            QList<QUuid> afterTable = table;
            std::optional<CommentSource> after;
            try {
                after = Model::parsedCommentSource(kept, in);
                finishedAfterwards(*after, rule, afterTable);
            } catch (const ParseError &) {
            }
            std::optional<CommentSource> during;
            try {
                during = Model::parsedCommentSource(kept, in, CommentParser::CommentFinish(&rule, &table));
            } catch (const ParseError &) {
            }
            QCOMPARE(during.has_value(), after.has_value());
            if (!after)
                continue;
            QVERIFY2(*during == *after, qPrintable(u"seed %1, step %2:\n during %3\n after  %4"_qs.arg(seed)
                                                       .arg(step)
                                                       .arg(described(*during), described(*after))));
            QCOMPARE(trimmedTable(table), trimmedTable(afterTable));
        }
    }
}

QTEST_GUILESS_MAIN(TestParsedExport)
#include "tst_parsedexport.moc"
