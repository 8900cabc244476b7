/*
 * Checks that reading an open export again at another frame rate, duration or column mapping
 * leaves the user's changes on the records they were made to. A seeded generator writes a CSV, EDL
 * or Avid text file, the model opens it, and a long run of random edits, undos and re-reads
 * follows. The run keeps its own history of changes in step with the model's undo stack, and after
 * each action compares the model with a fresh reading of the file plus those changes. Three
 * smaller tests pin down single cases with known frames.
 */
#include "importsettingstesting.h"
#include "importtesting.h"
#include "model/commentediting.h"
#include "model/exportreading.h"
#include "model/messagecenter.h"
#include "modelfixture.h"
#include "review/timecode.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using ImportTesting::columns;

namespace {

// Every record of a generated export names itself in its text: "c7" is record 7 of a CSV read
// through its Comment column, "n7" the same record through its Note column. A fresh read of the
// file thus tells which record each comment came from without trusting any index.
qint64 recordOf(const QString &text)
{
    // Drops the one letter in front, so "c7" gives 7. It works on text fresh from the file only:
    // an edited text such as "t7" also yields a number, but that is the step of the edit and no
    // record.
    return text.sliced(1).toLongLong();
}

// The file name matters beyond the disk: its extension tells the reader which format the data has.
struct Generated {
    QString fileName;
    QByteArray data;
    /// The column mappings a re-read may take; empty for a format without columns.
    QList<CommentParser::CSVColumnMapping> mappings;
};

// The minutes are 0 or 1, since the upper bound of a random draw is excluded. The highest frame
// field is included, hence the + 1: a limit of 29 gives fields 0 to 29.
QString randomTimecode(QRandomGenerator &random, int hours, int highestFrameField)
{
    return u"%1:%2:%3:%4"_qs.arg(hours, 2, 10, QChar(u'0'))
        .arg(random.bounded(0, 2), 2, 10, QChar(u'0'))
        .arg(random.bounded(0, 60), 2, 10, QChar(u'0'))
        .arg(random.bounded(0, highestFrameField + 1), 2, 10, QChar(u'0'));
}

Generated csvExport(QRandomGenerator &random)
{
    // Frame fields up to :59, so each rate below 60 skips some rows that a faster one reads.
    QByteArray text = "Timecode,Comment,Note,Author,Done\n";
    for (int record = 0; record < 24; ++record) {
        // Every third record may have a frame field up to 59, the others stop at 29. A field of 45
        // can be read at 60 but not at 25, so records come and go as the rate changes.
        const int highest = record % 3 == 0 ? 59 : 29;
        // The record number goes into two columns, as c7 and n7 for record 7, so either mapping
        // names the same record. Done is yes for records 1, 5, 9 and so on.
        text += u"%1,c%2,n%2,%3,%4\n"_qs
                    .arg(randomTimecode(random, 0, highest))
                    .arg(record)
                    .arg(record % 2 ? u"Ana"_qs : u"Ben"_qs, record % 4 == 1 ? u"yes"_qs : u"no"_qs)
                    .toUtf8();
    }
    CommentParser::CSVColumnMapping byComment = columns(u"Timecode"_qs, u"Comment"_qs, u"Author"_qs);
    byComment.completedColumn = u"Done"_qs;
    // The second mapping differs in the text column alone. Switching between them changes the text
    // of each record and nothing else, so a change lost on the way can be seen.
    CommentParser::CSVColumnMapping byNote = byComment;
    byNote.textColumn = u"Note"_qs;
    return {u"review.csv"_qs, text, {byComment, byNote}};
}

Generated edlExport(QRandomGenerator &random)
{
    QByteArray text = "TITLE: Notes\nFCM: NON-DROP FRAME\n\n";
    for (int record = 0; record < 16; ++record) {
        // The hour is 1, the same hour as the start timecode the expected set is read with.
        const QString at = randomTimecode(random, 1, 29);
        // The one timecode fills all four time fields of the event. The event numbers start at 001
        // while the texts start at e0, so neither can be mistaken for the other.
        text += u"%1  001      V     C        %2 %2 %2 %2\n e%3 |C:ResolveColorBlue |M:Ana |D:1\n\n"_qs
                    .arg(record + 1, 3, 10, QChar(u'0'))
                    .arg(at)
                    .arg(record)
                    .toUtf8();
    }
    return {u"markers.edl"_qs, text, {}};
}

Generated avidExport(QRandomGenerator &random)
{
    QByteArray text;
    for (int record = 0; record < 16; ++record) {
        // One line per locator, its fields parted by tabs. The record number stands behind the
        // letter a in the comment field, and the hour is 1 as in the EDL.
        text += u"Ben\t%1\tV1\tred\ta%2\t1\tGrade\n"_qs.arg(randomTimecode(random, 1, 29)).arg(record).toUtf8();
    }
    return {u"locators.txt"_qs, text, {}};
}

/// What the user did to the open review, by record (and authored comments by their own
/// number), as one undo step leaves it.
struct Changes {
    // A record missing from one of these maps still shows what the file says, so only fields the
    // user touched are overridden.
    std::map<qint64, QString> text;
    std::map<qint64, QString> commenter;
    std::map<qint64, bool> done;
    // Kept as the typed timecode and not as a frame, because the frame depends on the rate:
    // 00:00:03:00 is frame 72 at 24 and frame 75 at 25.
    std::map<qint64, QString> timecode;
    std::set<qint64> deleted;
    /// Records, and authored comments as −1, −2, …
    std::set<qint64> excluded;
    /// Authored comments: their key (−1, −2, …), frame and text.
    std::map<qint64, std::pair<qint64, QString>> authored;
    // Counts down from −1, so these keys never meet a record number, which starts at 0. It is part
    // of the undo step: undoing an added comment gives its key back, and the next one added uses
    // it again.
    qint64 nextAuthored = -1;
};

/// One comment of the expected set: its key (record, or authored −n) and what the user sees.
struct Expected {
    qint64 key = 0;
    qint64 frame = 0;
    QString text;
    QString commenter;
    bool completed = false;
};

/// The property checker: a seeded run of user actions and re-reads against the model, and
/// beside it what each record must show, derived from a fresh read of the file at the same
/// settings and the changes made to that record alone.
class Run
{
public:
    // The model is held by reference and must outlive the run. The seed is kept for the failure
    // message, as it is all that is needed to make the same run again.
    Run(ConverterModel &model, Generated file, quint32 seed)
        : m_model(model), m_file(std::move(file)), m_random(seed), m_seed(seed)
    {
        // The first entry is the untouched review, so there is an entry for the current position
        // from the start and undo stops at 0.
        m_history.push_back({});
    }

    [[nodiscard]] QString where() const { return u"seed %1, step %2: %3"_qs.arg(m_seed).arg(m_step).arg(m_last); }

    /// The settings a re-read is made with.
    struct Inputs {
        // The place in the list of all rates, not a number of frames per second.
        qsizetype rate = 1;
        // The text as typed into the field; empty means that no duration is given.
        QString duration;
        qsizetype mapping = 0;
        bool operator==(const Inputs &) const = default;
    };

    // The settings are set one after another, so the model passes through mixtures, such as the
    // new rate with the old duration, before it has them all. All setting changes of a run must go
    // through here: the expected set is read at the inputs noted in the last line.
    void applyInputs(const Inputs &inputs)
    {
        m_model.imports().setFrameRate(FrameRate::all()[inputs.rate]);
        m_model.imports().setDurationFramesText(inputs.duration);
        if (!m_file.mappings.isEmpty())
            ImportSettingsTesting::setCsvColumnMapping(m_model, m_file.mappings[inputs.mapping]);
        m_inputs = inputs;
    }

    Inputs randomInputs()
    {
        Inputs inputs;
        inputs.rate = m_random.bounded(qsizetype(FrameRate::all().size()));
        // Two of the four entries are 0, which becomes an empty text below, so about half of the
        // draws give no duration.
        const int durations[] = {0, 0, 900, 3000};
        const int duration = durations[m_random.bounded(4)];
        inputs.duration = duration ? QString::number(duration) : QString();
        // A format without columns has no mappings, and a random draw from an empty range is
        // avoided.
        inputs.mapping = m_file.mappings.isEmpty() ? 0 : m_random.bounded(m_file.mappings.size());
        return inputs;
    }

    /// The expected set at the model's present settings, in the set's order.
    [[nodiscard]] QList<Expected> expected() const
    {
        // Everything is taken from the inputs noted by the run and not asked of the model, so a
        // model that failed to take a setting is found out.
        const FrameRate rate = FrameRate::all()[m_inputs.rate];
        Model::ReadingInputs in;
        in.frameRate = rate;
        in.knownTotal = Model::durationFrames(m_inputs.duration);
        in.edlStartTimecode = u"01:00:00:00"_qs;
        in.avidStartTimecode = u"01:00:00:00"_qs;
        in.fallbackName = m_file.fileName;
        if (!m_file.mappings.isEmpty())
            in.columnMapping = m_file.mappings[m_inputs.mapping];
        // Parses the original bytes each time. A record that these settings skip is absent from
        // the result, but its changes stay in the history and apply again once a later reading
        // brings it back.
        const CommentSource fresh =
            Model::readCommentExport(m_file.data, Model::lowerCasedExtension(m_file.fileName), in);
        const Changes &changes = m_history[m_position];
        QList<Expected> out;
        for (const ReviewComment &read : fresh.comments) {
            // Taken from the text as read, before any edit is laid over it.
            const qint64 record = recordOf(read.text);
            if (changes.deleted.contains(record))
                continue;
            Expected e{record, read.frame, read.text, read.commenter, read.completed};
            if (const auto it = changes.text.find(record); it != changes.text.end())
                e.text = it->second;
            if (const auto it = changes.commenter.find(record); it != changes.commenter.end())
                e.commenter = it->second;
            if (const auto it = changes.done.find(record); it != changes.done.end())
                e.completed = it->second;
            // The typed timecode is turned into a frame at the present rate. When that gives no
            // value, the comment stands at the frame read from the file.
            if (const auto it = changes.timecode.find(record); it != changes.timecode.end())
                e.frame = frameFromTimecode(it->second, rate).value_or(e.frame);
            out.append(e);
        }
        // Authored comments are not in the file. They keep the frame they were given whatever the
        // rate, carry the commenter name set in the model now, and are never done in these runs.
        for (const auto &[key, comment] : changes.authored)
            out.append({key, comment.first, comment.second, m_model.imports().commenterName(), false});
        // Comments on one frame are ordered by key, so authored ones come before records and the
        // newest of them first: keys −2, −1, 4. The checks go row by row and depend on this order.
        std::stable_sort(out.begin(), out.end(), [](const Expected &a, const Expected &b) {
            return a.frame != b.frame ? a.frame < b.frame : a.key < b.key;
        });
        return out;
    }

    /// The model shows exactly the expected set, exclusions and selection.
    bool verify()
    {
        const QList<Expected> want = expected();
        const QList<ReviewComment> &have = m_model.source()->comments;
        // With equal lengths the rows can be compared by position; the loop below relies on it.
        if (have.size() != want.size())
            return fail(u"%1 comments, %2 expected"_qs.arg(have.size()).arg(want.size()));
        const Changes &changes = m_history[m_position];
        for (qsizetype i = 0; i < have.size(); ++i) {
            const ReviewComment &h = have[i];
            const Expected &w = want[i];
            if (h.frame != w.frame || h.text != w.text || h.commenter != w.commenter || h.completed != w.completed)
                return fail(u"row %1 shows %2 %3 %4 %5, expected %6 %7 %8 %9"_qs.arg(i)
                                .arg(h.frame)
                                .arg(h.text, h.commenter)
                                .arg(h.completed)
                                .arg(w.frame)
                                .arg(w.text, w.commenter)
                                .arg(w.completed));
            // The model keeps exclusions by the index of a comment, the run by its key. Comparing
            // them row by row shows whether an exclusion moved to another comment when the indexes
            // changed.
            if (m_model.editing().excluded().contains(h.index) != changes.excluded.contains(w.key))
                return fail(u"row %1 has the wrong exclusion"_qs.arg(i));
        }
        const std::optional<ReviewComment> selected = m_model.editing().selectedComment();
        // Gives the row of a key, or the size of the list when no row has it.
        const auto shownAt = [&want](qint64 key) {
            return std::find_if(want.cbegin(), want.cend(), [key](const Expected &e) { return e.key == key; })
                - want.cbegin();
        };
        // A selected comment that the present settings skip must leave nothing selected in the
        // model. The run still remembers its key, so the selection has to return together with the
        // comment.
        if (m_selected && shownAt(*m_selected) < want.size()) {
            if (!selected || *selected != have[shownAt(*m_selected)])
                return fail(u"the selection left its comment"_qs);
        } else if (selected) {
            return fail(u"a comment is selected that was not"_qs);
        }
        return true;
    }

    /// One random action or re-read; false when the model no longer shows what it should.
    bool step()
    {
        ++m_step;
        // A copy taken before the action, since the action changes the model's own list while the
        // picked comment is still in use.
        const QList<ReviewComment> shown = m_model.source()->comments;
        // The last check has passed, so this list has the same order as the one shown, and one
        // pick serves for both. With no comments the pick is −1 and the cases that need one only
        // verify.
        const QList<Expected> keys = expected();
        const qsizetype pick = shown.isEmpty() ? -1 : m_random.bounded(shown.size());
        const FrameRate rate = FrameRate::all()[m_inputs.rate];
        // Starts from the present changes and is added to the history at the end of the function.
        // Cases that return early leave it unused, as they are no undo step.
        Changes next = m_history[m_position];
        const auto isRecord = [&] { return pick >= 0 && keys[pick].key >= 0; };
        // Twelve equal chances: two for a re-read, one for each other case. The default is reached
        // by 11 alone.
        switch (m_random.bounded(12)) {
        case 0:
        case 1: {
            const Inputs inputs = randomInputs();
            m_last = u"re-read at %1, duration '%2', mapping %3"_qs.arg(FrameRate::all()[inputs.rate].label())
                         .arg(inputs.duration)
                         .arg(inputs.mapping);
            applyInputs(inputs);
            return verify();
        }
        case 2:
            return roundTrip();
        case 3:
            if (!isRecord())
                return verify();
            m_last = u"edit the text of record %1"_qs.arg(keys[pick].key);
            // The step number makes each text unique, so an edit that lands on the wrong record
            // cannot look right by chance.
            next.text[keys[pick].key] = u"t%1"_qs.arg(m_step);
            edit(shown[pick], [this](ConverterModel &m) { m.editing().setDraftText(u"t%1"_qs.arg(m_step)); });
            break;
        case 4:
            if (!isRecord())
                return verify();
            m_last = u"edit the commenter of record %1"_qs.arg(keys[pick].key);
            next.commenter[keys[pick].key] = u"w%1"_qs.arg(m_step);
            edit(shown[pick], [this](ConverterModel &m) { m.editing().setDraftCommenter(u"w%1"_qs.arg(m_step)); });
            break;
        case 5: {
            if (!isRecord())
                return verify();
            // The frame field stays below the nominal rate, at most 24 for a rate of 25.
            const QString timecode = randomTimecode(m_random, 0, int(rate.nominalRate()) - 1);
            // A timecode that leaves the comment where it is changes nothing. It is passed over,
            // so that the run does not count an undo step for it.
            if (frameFromTimecode(timecode, rate) == shown[pick].frame)
                return verify();
            m_last = u"set record %1 to %2"_qs.arg(keys[pick].key).arg(timecode);
            next.timecode[keys[pick].key] = timecode;
            edit(shown[pick], [&timecode](ConverterModel &m) { m.editing().setDraftTimecode(timecode); });
            break;
        }
        case 6:
            if (!isRecord())
                return verify();
            m_last = u"toggle done of record %1"_qs.arg(keys[pick].key);
            // Taken from what is shown and not from the changes, because the file itself may have
            // marked the record as done.
            next.done[keys[pick].key] = !shown[pick].completed;
            m_model.editing().toggleCompleted(shown[pick]);
            break;
        case 7:
            if (pick < 0)
                return verify();
            m_last = u"delete %1"_qs.arg(keys[pick].key);
            forget(next, keys[pick].key);
            // The selection is given up for good: undoing the deletion brings the comment back but
            // does not select it.
            if (m_selected == keys[pick].key)
                m_selected.reset();
            m_model.editing().deleteComment(shown[pick]);
            break;
        case 8:
            if (pick < 0)
                return verify();
            m_last = u"toggle the exclusion of %1"_qs.arg(keys[pick].key);
            // Erasing returns 0 when the key was not there, and only then is it added, which makes
            // this a toggle.
            if (!next.excluded.erase(keys[pick].key))
                next.excluded.insert(keys[pick].key);
            // An excluded comment is to be included and the other way round, so its present
            // exclusion is just the value to pass.
            m_model.editing().setIncluded(m_model.editing().excluded().contains(shown[pick].index), shown[pick]);
            break;
        case 9:
            if (pick < 0)
                return verify();
            m_last = u"select %1"_qs.arg(keys[pick].key);
            m_selected = keys[pick].key;
            // Selecting is not an undo step, so the history stays as it is.
            m_model.editing().setSelectedCommentID(shown[pick].id);
            return verify();
        case 10: {
            const QString timecode = randomTimecode(m_random, 0, int(rate.nominalRate()) - 1);
            m_last = u"add a comment at %1"_qs.arg(timecode);
            // The frame is settled at the rate in force now, and the entry keeps this number
            // through later changes of the rate.
            next.authored[next.nextAuthored] = {*frameFromTimecode(timecode, rate), u"mine %1"_qs.arg(m_step)};
            --next.nextAuthored;
            m_model.editing().beginNewComment();
            m_model.editing().setDraftTimecode(timecode);
            m_model.editing().setDraftText(u"mine %1"_qs.arg(m_step));
            m_model.editing().commitCommentDraft();
            break;
        }
        default: {
            // Two draws out of three undo, so the run often goes back several steps before it
            // changes something anew.
            const bool undo = m_random.bounded(3) > 0;
            // At either end of the history there is nothing to undo or redo, and the model is only
            // checked.
            if (undo ? m_position == 0 : m_position + 1 == qsizetype(m_history.size()))
                return verify();
            m_last = undo ? u"undo"_qs : u"redo"_qs;
            undo ? m_model.undoStack()->undo() : m_model.undoStack()->redo();
            // Only the position moves; the entries ahead of it stay for a redo.
            m_position += undo ? -1 : 1;
            // An undo or redo lets go of a selection whose comment it takes away.
            if (m_selected && !contains(expected(), *m_selected))
                m_selected.reset();
            return verify();
        }
        }
        // A new action after an undo discards what could have been redone, as the undo stack does.
        // Entries left behind would bring back changes the model no longer knows.
        m_history.resize(m_position + 1);
        m_history.push_back(next);
        ++m_position;
        return verify();
    }

private:
    static bool contains(const QList<Expected> &set, qint64 key)
    {
        return std::any_of(set.cbegin(), set.cend(), [key](const Expected &e) { return e.key == key; });
    }

    // An authored comment simply goes. A record is noted as deleted instead, because each new
    // reading of the file contains it again and it has to be skipped.
    static void forget(Changes &changes, qint64 key)
    {
        changes.excluded.erase(key);
        if (key < 0) {
            changes.authored.erase(key);
            return;
        }
        changes.deleted.insert(key);
        changes.text.erase(key);
        changes.commenter.erase(key);
        changes.done.erase(key);
        changes.timecode.erase(key);
    }

    // The draft is opened, changed and committed in this order, the way the user does it, so one
    // call makes one entry on the undo stack.
    void edit(const ReviewComment &comment, const std::function<void(ConverterModel &)> &change)
    {
        m_model.editing().editComment(comment);
        change(m_model);
        m_model.editing().commitCommentDraft();
    }

    /// Re-reads at other settings and back: the set, the exclusions and the selection are what
    /// they were, ids included.
    bool roundTrip()
    {
        const Inputs first = m_inputs;
        // A copy and not a reference, as the model replaces its review while the settings change.
        const CommentSource before = *m_model.source();
        const Model::CommentIndexes excluded = m_model.editing().excluded();
        const std::optional<QUuid> selected = m_model.editing().selectedCommentID();
        // One to three detours, the upper bound being excluded. Some may skip records or show
        // another text column.
        for (int i = m_random.bounded(1, 4); i > 0; --i)
            applyInputs(randomInputs());
        applyInputs(first);
        m_last = u"round trip"_qs;
        // Stricter than the usual check, which compares only what the user sees: here the ids and
        // all other fields must be back as well.
        if (*m_model.source() != before || m_model.editing().excluded() != excluded || m_model.editing().selectedCommentID() != selected)
            return fail(u"the round trip changed the review"_qs);
        return verify();
    }

    // Prints the seed and the step along with the reason, and returns false so that a check can
    // end with it in one statement.
    bool fail(const QString &why)
    {
        qWarning("%s: %s", qPrintable(where()), qPrintable(why));
        return false;
    }

    ConverterModel &m_model;
    Generated m_file;
    QRandomGenerator m_random;
    quint32 m_seed;
    Inputs m_inputs;
    // One entry per undo step, each with the full set of changes and not a difference, so an undo
    // only has to move the position.
    std::vector<Changes> m_history;
    qsizetype m_position = 0;
    // The key and not an id or a row. It stays set while the present settings hide the comment.
    std::optional<qint64> m_selected;
    int m_step = 0;
    QString m_last = u"open"_qs;
};

} // namespace

// A data column needs a type known to the meta-object system, and a pointer to a function is not
// known to it by itself.
Q_DECLARE_METATYPE(Generated (*)(QRandomGenerator &))

// Re-reading an export at other settings keeps every change on the record it was made to.
class ReReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changesStayOnTheirRecords_data();
    void changesStayOnTheirRecords();
    void aDoneCommentFollowsTheRate();
    void anotherFileOfTheSameNameIsReadAnew();
    void settingsBackAfterAnErrorBringTheReviewBack();

private:
    /// Opens the file of this text as the user does.
    void openExport(const QString &name, const QByteArray &text);

    std::unique_ptr<ModelFixture> m_fixture;
    std::unique_ptr<ConverterModel> m_model;
};

void ReReadsTest::init()
{
    // The model of the previous test uses the old fixture, which the next line destroys, so it has
    // to go first.
    m_model.reset();
    m_fixture = std::make_unique<ModelFixture>();
    QVERIFY(m_fixture->isValid());
    m_model = m_fixture->makeModel();
}

void ReReadsTest::openExport(const QString &name, const QByteArray &text)
{
    QFile file(m_fixture->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    // Closing writes out what is still buffered; the model opens the file by its name right after.
    file.close();
    m_model->open({file.fileName()});
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
    QVERIFY(m_model->source());
}

void ReReadsTest::changesStayOnTheirRecords_data()
{
    using Maker = Generated (*)(QRandomGenerator &);
    QTest::addColumn<Maker>("make");
    QTest::newRow("csv") << Maker(&csvExport);
    QTest::newRow("edl") << Maker(&edlExport);
    QTest::newRow("avid text") << Maker(&avidExport);
}

void ReReadsTest::changesStayOnTheirRecords()
{
    using Maker = Generated (*)(QRandomGenerator &);
    QFETCH(Maker, make);
    // A new seed for each run, so that repeated runs cover other sequences. A failure prints it,
    // and setting it here repeats the same file and the same steps.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator files(seed);
    const Generated file = make(files);
    openExport(file.fileName, file.data);
    Run run(*m_model, file, seed);
    // Brings the model to the settings the run starts from. Before this the model's own defaults
    // could differ from them, and the first check would compare two different readings.
    run.applyInputs({});
    QVERIFY2(run.verify(), qPrintable(run.where()));
    // The model is checked after every step, so a failure names the step that caused it and not a
    // later one.
    for (int i = 0; i < 150; ++i)
        QVERIFY2(run.step(), qPrintable(run.where()));
}

void ReReadsTest::aDoneCommentFollowsTheRate()
{
    openExport(u"review.csv"_qs, "Timecode,Comment\n00:00:01:00,One\n00:00:03:00,Three\n");
    m_model->editing().toggleCompleted(m_model->source()->comments[1]);
    // Three seconds at the starting rate are 3 × 24 = 72 frames.
    QCOMPARE(m_model->source()->comments[1].frame, 72);
    m_model->imports().setFrameRate(FrameRate::all()[2]);
    QCOMPARE(m_model->source()->frameRate.label(), u"25"_qs);
    QCOMPARE(m_model->source()->comments[0].frame, 25);
    // The same three seconds are now 3 × 25 = 75 frames, and the done mark has to be found on that
    // row although its frame has changed.
    QCOMPARE(m_model->source()->comments[1].frame, 75);
    QVERIFY(m_model->source()->comments[1].completed);
}

// A re-read starts from what was parsed of the open file; a new file under the same name must
// not be mistaken for it.
void ReReadsTest::anotherFileOfTheSameNameIsReadAnew()
{
    openExport(u"review.csv"_qs, "Timecode,Comment\n00:00:01:00,One\n");
    m_model->imports().setFrameRate(FrameRate::all()[2]);
    openExport(u"review.csv"_qs, "Timecode,Comment\n00:00:02:00,Two\n00:00:03:00,Three\n");
    // The rate is already the one wanted in the end, so setting it again might do nothing. Going
    // to another rate and back forces the new file through a re-read.
    m_model->imports().setFrameRate(FrameRate::all()[3]);
    m_model->imports().setFrameRate(FrameRate::all()[2]);
    const QList<ReviewComment> &comments = m_model->source()->comments;
    QCOMPARE(comments.size(), 2);
    QCOMPARE(comments[0].text, u"Two"_qs);
    // Two seconds at 25 are frame 50. The first file would show One at frame 25.
    QCOMPARE(comments[0].frame, 50);
    QCOMPARE(comments[1].frame, 75);
}

// A re-read skips what would give the set it already holds; a set that went with an error is
// not that set.
void ReReadsTest::settingsBackAfterAnErrorBringTheReviewBack()
{
    const QList<FrameRate> &rates = FrameRate::all();
    m_model->imports().setFrameRate(rates[4]); // 30
    // Frame field 27 can be read at 30 and at 60, so the review opens here and survives the next
    // change of the rate.
    openExport(u"review.csv"_qs, "Timecode,Comment\n00:00:01:27,One\n");
    m_model->imports().setFrameRate(rates[7]); // 60
    // One second at 60 and 27 frames more are 87.
    QCOMPARE(m_model->source()->comments.first().frame, 87);
    m_model->imports().setFrameRate(rates[2]); // 25 has no frame 27
    // The only row cannot be read at this rate, so no set is left, and the error takes its place.
    QVERIFY(!m_model->source());
    QVERIFY(m_model->messages().errorMessage());
    // These are the settings of the last good reading. If only the settings were compared, this
    // would be skipped and the review would stay away.
    m_model->imports().setFrameRate(rates[7]);
    QVERIFY(m_model->source());
    QCOMPARE(m_model->source()->comments.first().frame, 87);
    QCOMPARE(m_model->messages().errorMessage(), std::nullopt);
}

// These tests need no window system, so a plain core application is enough to run them.
QTEST_GUILESS_MAIN(ReReadsTest)
#include "tst_rereads.moc"
