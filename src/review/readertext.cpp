#include "review/readertext.h"

#include "review/commentparser.h"
#include "review/hugepages.h"
#include "review/parseerror.h"
#include "review/textrules.h"
#include "review/textruns.h"
#include "review/timecode.h"

#include <QHash>
#include <QMutex>
#include <QStringTokenizer>

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace ReaderText {

QString lastingName(QString name)
{
    // About a thousand names of a usual length: a few dozen kilobytes for the whole run.
    constexpr qsizetype longestKept = 64;
    constexpr qsizetype charactersKept = qsizetype(1) << 15;
    static std::atomic<bool> full = false;
    if (name.isEmpty() || name.size() > longestKept || full.load(std::memory_order_relaxed))
        return name;
    static QMutex mutex;
    // Reached from here for the whole run, so the strings' characters are never freed.
    static auto *const kept = new QHash<QString, QString>();
    static qsizetype used = 0;
    const QMutexLocker lock(&mutex);
    if (const auto found = kept->constFind(name); found != kept->cend())
        return *found;
    if (used + name.size() > charactersKept) {
        full.store(true, std::memory_order_relaxed);
        return name;
    }
    auto *const characters = new QChar[std::size_t(name.size())];
    std::copy(name.cbegin(), name.cend(), characters);
    used += name.size();
    return *kept->insert(name, QString::fromRawData(characters, name.size()));
}

QString TextStore::add(QStringView text)
{
    // 64 KB a block; a text of more than an eighth of one leaves too much of the block unused.
    constexpr qsizetype blockCharacters = qsizetype(1) << 15;
    constexpr qsizetype longestShared = blockCharacters / 8;
    const qsizetype size = text.size();
    if (size == 0 || size > longestShared)
        return text.toString();
    // Each text is followed by a zero, as every string's characters are.
    if (!m_block.d_ptr() || m_used + size + 1 > blockCharacters) {
        m_block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(blockCharacters));
        Q_CHECK_PTR(m_block.data());
        m_used = 0;
    }
    char16_t *const begin = m_block.data() + m_used;
    std::copy_n(text.utf16(), size, begin);
    begin[size] = u'\0';
    m_used += size + 1;
    // A string whose characters lie inside a block it shares. Should it end up the block's last
    // holder, the string may grow in place over the texts after it, which no one holds any more.
    m_block.d_ptr()->ref();
    return QString(QString::DataPointer(m_block.d_ptr(), begin, size));
}

bool isNumeric(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!QChar::isNumber(c))
            return false;
    }
    return true;
}

bool looksLikeTimecode(QStringView token)
{
    // Asked of every token of every line: the pieces are counted without building a list.
    // Semicolons separate too, so that a drop-frame time is seen and counted.
    int count = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= token.size(); ++i) {
        if (i < token.size() && token[i] != u':' && token[i] != u';')
            continue;
        if (i > begin && (++count > 4 || !isNumeric(token.sliced(begin, i - begin))))
            return false;
        begin = i + 1;
    }
    return count == 4;
}

qint64 startFrame(QStringView startTimecode, const FrameRate &rate)
{
    return frameFromTimecode(startTimecode, rate).value_or(0);
}

namespace {

// Records that are read once hand their strings over: sharing them would touch each string once
// more when the comment takes it and again when the record lets go. Flattened: the list's append
// is made inline, where a call per comment costs as much as the comment's own fields.
template <typename Records>
[[gnu::flatten]]
CommentSource timelineSourceOf(Records &&records, const QString &name, const FrameRate &rate,
                               std::optional<qint64> knownTotal, QStringView startTimecode,
                               const CommentParser::CommentFinish &finish)
{
    const qint64 start = startFrame(startTimecode, rate);
    const qint64 nominalRate = rate.nominalRate();
    const CommentParser::CommentIDs &ids = records.ids;
    if (!records.records.isEmpty())
        finish.expectIndexesUpTo(records.records.size() - 1);
    QList<ReviewComment> comments;
    HugePages::reserve(comments, records.records.size());
    // After the list: the runs settle before the list could be freed.
    CommentExtras::CopyRun extrasRun;
    TextCopyRun textRun;
    TextCopyRun commenterRun;
    constexpr bool kept = std::is_const_v<std::remove_reference_t<Records>>;
    const auto handed = [](auto &run, auto &field) -> std::remove_cvref_t<decltype(field)> {
        if constexpr (kept)
            return run.copy(field);
        else
            return std::move(field);
    };
    qint64 unreadable = 0;
    qint64 dropFrame = 0;
    qint64 beforeStart = 0;
    qint64 smallest = 0;
    qint64 largest = 0;
    bool sorted = true;
    qint64 index = -1;
    for (auto &record : records.records) {
        ++index;
        const auto frame = record.timecode.frame(nominalRate);
        if (!frame) {
            ++(record.timecode.isDropFrame() ? dropFrame : unreadable);
            continue;
        }
        // Both frames are 0 or more, so the difference always fits. A comment before the start
        // lands on the first frame, and the length is guessed with it there.
        qint64 at = *frame - start;
        if (at < 0) {
            at = 0;
            ++beforeStart;
        }
        if (comments.isEmpty()) {
            smallest = largest = at;
        } else {
            sorted = sorted && largest <= at;
            smallest = std::min(smallest, at);
            largest = std::max(largest, at);
        }
        const QUuid id = finish.id(index, [&ids, index] { return ids.at(index); });
        // The record's own commenter is handed over as its text is; the importer's name is shared.
        const QString &credited = finish.commenter(record.commenter);
        QString commenter =
            !kept && &credited == &record.commenter ? std::move(record.commenter) : commenterRun.copy(credited);
        CommentParser::emplaceComment(comments, id, index, at, handed(textRun, record.text), std::move(commenter),
                                      false, false, false, false, handed(extrasRun, record.extras));
    }
    extrasRun.settle();
    textRun.settle();
    commenterRun.settle();
    CommentSource source;
    source.name = name;
    source.frameRate = rate;
    if (unreadable > 0)
        source.warnings.append(CommentParser::Warnings::unreadableTimecodes(unreadable));
    if (dropFrame > 0)
        source.warnings.append(CommentParser::Warnings::dropFrameTimecodes(dropFrame));
    // A file whose every marker was skipped says why.
    if (comments.isEmpty())
        throw ParseError::noComments(source.warnings);
    if (beforeStart > 0)
        source.warnings.append(CommentParser::Warnings::beforeTimelineStart(beforeStart, timecodeString(start, rate)));
    const auto length = CommentParser::timelineLength(largest, rate, knownTotal);
    source.totalFrames = length.totalFrames;
    if (length.warning)
        source.warnings.append(*length.warning);
    source.comments = std::move(comments);
    // In order and inside the video, as an export mostly is, the set has nothing to move.
    if (sorted && smallest >= 0 && largest < source.totalFrames)
        return source;
    return CommentParser::finalize(std::move(source));
}

} // namespace

CommentSource timelineSource(const TimelineRecords &records, const QString &name, const FrameRate &rate,
                             std::optional<qint64> knownTotal, QStringView startTimecode,
                             const CommentParser::CommentFinish &finish)
{
    return timelineSourceOf(records, name, rate, knownTotal, startTimecode, finish);
}

CommentSource timelineSource(TimelineRecords &&records, const QString &name, const FrameRate &rate,
                             std::optional<qint64> knownTotal, QStringView startTimecode,
                             const CommentParser::CommentFinish &finish)
{
    return timelineSourceOf(records, name, rate, knownTotal, startTimecode, finish);
}

} // namespace ReaderText
