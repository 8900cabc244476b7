#include "review/vellumardocument.h"

#include "review/commentparser.h"
#include "review/framerate.h"
#include "review/hugepages.h"
#include "review/rational.h"
#include "review/readertext.h"
#include "review/utf8.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVarLengthArray>

#include <span>
#include <type_traits>
#include <utility>

namespace {

// The file's keys: the stored names never follow a renamed C++ member.
namespace CodingKeys {
constexpr QLatin1String version("version");
constexpr QLatin1String name("name");
constexpr QLatin1String frameRateNumerator("frameRateNumerator");
constexpr QLatin1String frameRateDenominator("frameRateDenominator");
constexpr QLatin1String frameRateLabel("frameRateLabel");
constexpr QLatin1String totalFrames("totalFrames");
constexpr QLatin1String width("width");
constexpr QLatin1String height("height");
constexpr QLatin1String videoPath("videoPath");
constexpr QLatin1String videoBookmark("videoBookmark");
constexpr QLatin1String importedFrom("importedFrom");
constexpr QLatin1String webReviewRounds("webReviewRounds");
constexpr QLatin1String webReviewRoundsGenerated("webReviewRoundsGenerated");
constexpr QLatin1String roundNumber("roundNumber");
constexpr QLatin1String roundNote("roundNote");
constexpr QLatin1String roundDate("roundDate");
constexpr QLatin1String libraryPath("libraryPath");
constexpr QLatin1String libraryBookmark("libraryBookmark");
constexpr QLatin1String comments("comments");

namespace Comment {
constexpr QLatin1String frame("frame");
constexpr QLatin1String text("text");
constexpr QLatin1String commenter("commenter");
constexpr QLatin1String markerName("markerName");
constexpr QLatin1String completed("completed");
constexpr QLatin1String hasAnnotation("hasAnnotation");
constexpr QLatin1String isReply("isReply");
constexpr QLatin1String hasReplies("hasReplies");
constexpr QLatin1String reviewRound("reviewRound");
constexpr QLatin1String reviewRoundNote("reviewRoundNote");
constexpr QLatin1String reviewRoundDate("reviewRoundDate");
} // namespace Comment

namespace Round {
constexpr QLatin1String number("number");
constexpr QLatin1String generatedAt("generatedAt");
constexpr QLatin1String note("note");
} // namespace Round
} // namespace CodingKeys

namespace K = CodingKeys;

// ---- encoding ----

// The indented JSON layout the document has always been saved in (four spaces a level,
// "key": value, a line per member), or the compact one without white space, written straight
// into one buffer: building a JSON tree first took most of a long review's save. Callers give
// the keys in sorted order.
class JsonWriter
{
public:
    enum class Layout { indented, compact };

    /// Writes after what `out` holds already.
    JsonWriter(QByteArray out, qsizetype expectedSize, Layout layout, VellumarDocument::OpenBracket openBracket)
        : m_out(std::move(out)), m_compact(layout == Layout::compact),
          m_escapeOpenBracket(openBracket == VellumarDocument::OpenBracket::escaped)
    {
        m_out.reserve(m_out.size() + expectedSize);
        HugePages::advise(m_out.data() + m_out.size(), m_out.capacity() - m_out.size());
    }

    explicit JsonWriter(qsizetype expectedSize)
        : JsonWriter({}, expectedSize, Layout::indented, VellumarDocument::OpenBracket::asIs)
    {
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    /// Starts an object member; its value follows.
    void key(QLatin1StringView name)
    {
        nextMember();
        m_out += '"';
        m_out += name;
        m_out += m_compact ? "\":" : "\": ";
    }
    /// Starts an array element; its value follows.
    void element() { nextMember(); }

    void value(qint64 number) { m_out += QByteArray::number(number); }
    void value(bool flag) { m_out += flag ? "true" : "false"; }
    void value(QStringView text);

    template <typename T>
    void member(QLatin1StringView name, const T &memberValue)
    {
        key(name);
        value(memberValue);
    }
    template <typename T>
    void memberIfPresent(QLatin1StringView name, const std::optional<T> &memberValue)
    {
        if (memberValue)
            member(name, *memberValue);
    }

    /// The text, ended by a line break when indented.
    [[nodiscard]] QByteArray take() &&
    {
        if (!m_compact)
            m_out += '\n';
        return std::move(m_out);
    }

private:
    void open(char bracket)
    {
        m_out += bracket;
        if (!m_compact)
            m_out += '\n';
        m_firstMember.append(true);
    }

    void close(char bracket)
    {
        const bool empty = m_firstMember.last();
        m_firstMember.removeLast();
        if (!empty && !m_compact)
            m_out += '\n';
        indent(m_firstMember.size());
        m_out += bracket;
    }

    void nextMember()
    {
        if (!m_firstMember.last())
            m_out += m_compact ? "," : ",\n";
        m_firstMember.last() = false;
        indent(m_firstMember.size());
    }

    void indent(qsizetype depth)
    {
        if (!m_compact)
            m_out.append(4 * depth, ' ');
    }

    QByteArray m_out;
    bool m_compact;
    bool m_escapeOpenBracket;
    QVarLengthArray<bool, 8> m_firstMember; // one per open object or array
};

// UTF-8 between quotes; quote, backslash and control characters escaped (\b \f \n \r \t, else
// \u00xx), and a surrogate without its partner written as \udxxx.
void JsonWriter::value(QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto escapeUnit = [this](char16_t c) {
        const char escaped[] = {'\\', 'u', hex[c >> 12], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
        m_out.append(escaped, sizeof escaped);
    };
    m_out += '"';
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII is copied in runs.
        qsizetype j = i;
        while (j < n && text[j].unicode() >= 0x20 && text[j].unicode() < 0x80 && text[j] != u'"' && text[j] != u'\\'
               && !(m_escapeOpenBracket && text[j] == u'<'))
            ++j;
        if (j > i) {
            const qsizetype at = m_out.size();
            m_out.resize(at + (j - i));
            char *out = m_out.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *out++ = static_cast<char>(text[k].unicode());
            i = j;
            continue;
        }
        const char16_t c = text[i].unicode();
        ++i;
        if (c < 0x80) {
            // Only "<" is left when asked to escape it; any other plain character was copied.
            switch (c) {
            case u'"': m_out += "\\\""; break;
            case u'\\': m_out += "\\\\"; break;
            case u'\b': m_out += "\\b"; break;
            case u'\f': m_out += "\\f"; break;
            case u'\n': m_out += "\\n"; break;
            case u'\r': m_out += "\\r"; break;
            case u'\t': m_out += "\\t"; break;
            default: escapeUnit(c); break;
            }
        } else if (QChar::isSurrogate(c) && !(QChar::isHighSurrogate(c) && i < n && text[i].isLowSurrogate())) {
            escapeUnit(c);
        } else {
            char units[4];
            const char16_t *next = text.utf16() + i;
            const char *const end = UTF8::put(c, next, text.utf16() + n, units);
            i = next - text.utf16();
            m_out.append(units, end - units);
        }
    }
    m_out += '"';
}

QString base64Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A StoredComment, or a ReviewComment written as the StoredComment of the same fields.
template <typename Comment>
void writeStoredComment(JsonWriter &json, const Comment &comment)
{
    json.beginObject();
    json.member(K::Comment::commenter, comment.commenter);
    json.member(K::Comment::completed, comment.completed);
    json.member(K::Comment::frame, comment.frame);
    json.member(K::Comment::hasAnnotation, comment.hasAnnotation);
    json.member(K::Comment::hasReplies, comment.hasReplies);
    json.member(K::Comment::isReply, comment.isReply);
    if constexpr (std::is_same_v<Comment, ReviewComment>) {
        json.memberIfPresent(K::Comment::markerName, comment.markerName());
        json.memberIfPresent(K::Comment::reviewRound, comment.reviewRound());
        json.memberIfPresent(K::Comment::reviewRoundDate, comment.reviewRoundDate());
        json.memberIfPresent(K::Comment::reviewRoundNote, comment.reviewRoundNote());
    } else {
        json.memberIfPresent(K::Comment::markerName, comment.markerName);
        json.memberIfPresent(K::Comment::reviewRound, comment.reviewRound);
        json.memberIfPresent(K::Comment::reviewRoundDate, comment.reviewRoundDate);
        json.memberIfPresent(K::Comment::reviewRoundNote, comment.reviewRoundNote);
    }
    json.member(K::Comment::text, comment.text);
    json.endObject();
}

void writeRound(JsonWriter &json, const VellumarDocument::WebReviewRound &round)
{
    json.beginObject();
    json.member(K::Round::generatedAt, round.generatedAt);
    json.memberIfPresent(K::Round::note, round.note);
    json.member(K::Round::number, round.number);
    json.endObject();
}

// About the size of the text: a comment's fixed part and keys take some two hundred bytes.
template <typename Comment>
qsizetype expectedSize(const QList<Comment> &comments)
{
    qsizetype size = 0;
    for (const Comment &comment : comments) {
        size += 224 + comment.text.size() + comment.text.size() / 4 + comment.commenter.size();
        if constexpr (std::is_same_v<Comment, ReviewComment>)
            size += comment.markerName().value_or(QString()).size();
        else
            size += comment.markerName.value_or(QString()).size();
    }
    return size;
}

qsizetype expectedSize(const VellumarDocument &document)
{
    return 1024 + document.name.size() + document.videoPath.value_or(QString()).size()
        + document.libraryPath.value_or(QString()).size()
        + 2 * (document.videoBookmark.value_or(QByteArray()).size()
               + document.libraryBookmark.value_or(QByteArray()).size())
        + expectedSize(document.comments);
}

// ---- decoding ----

[[noreturn]] void refuse()
{
    throw DocumentError::unreadable();
}

// The values are read where the parsed document holds them: a QJsonValue made of each would
// take and drop a count on the object's storage for every key of every comment.
using JsonRef = QJsonValueConstRef;

qint64 integerOf(const JsonRef &value)
{
    if (!value.isDouble())
        refuse();
    // toInteger gives its fallback for a fraction or a value beyond 64 bits; a whole number
    // gives itself whatever the fallback, so two different fallbacks tell the cases apart.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        refuse();
    return number;
}

QString stringOf(const JsonRef &value)
{
    if (!value.isString())
        refuse();
    return value.toString();
}

bool flagOf(const JsonRef &value)
{
    if (!value.isBool())
        refuse();
    return value.toBool();
}

QByteArray bytesOf(const JsonRef &value)
{
    // Strict: only the one padded text the encoder writes for the bytes is accepted, so a
    // length that is not a multiple of four or a wrong padding makes the file unreadable.
    const QString text = stringOf(value);
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                      | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || QLatin1StringView(result.decoded.toBase64()) != text)
        refuse();
    return std::move(result.decoded);
}

QJsonArray arrayOf(const JsonRef &value)
{
    if (!value.isArray())
        refuse();
    return value.toArray();
}

// One JSON object of the schema: required keys must be there and not null; for optional ones a
// null is the same as a missing key, which lets the web page write null for what it lacks.
class Fields
{
public:
    explicit Fields(QJsonObject object)
        : m_object(std::move(object))
    {
    }
    explicit Fields(const JsonRef &value)
    {
        if (!value.isObject())
            refuse();
        m_object = value.toObject();
    }

    template <typename Read>
    auto required(QLatin1String key, Read read) const
    {
        const auto found = m_object.constFind(key);
        if (found == m_object.constEnd() || found->isUndefined() || found->isNull())
            refuse();
        return read(found.value());
    }

    template <typename Read>
    auto optional(QLatin1String key, Read read) const -> std::optional<decltype(read(std::declval<const JsonRef &>()))>
    {
        const auto found = m_object.constFind(key);
        if (found == m_object.constEnd() || found->isUndefined() || found->isNull())
            return std::nullopt;
        return read(found.value());
    }

private:
    QJsonObject m_object;
};

VellumarDocument::StoredComment storedComment(const JsonRef &value)
{
    const Fields fields(value);
    VellumarDocument::StoredComment comment;
    comment.frame = fields.required(K::Comment::frame, integerOf);
    comment.text = fields.required(K::Comment::text, stringOf);
    comment.commenter = fields.optional(K::Comment::commenter, stringOf).value_or(QString());
    comment.markerName = fields.optional(K::Comment::markerName, stringOf);
    comment.completed = fields.optional(K::Comment::completed, flagOf).value_or(false);
    comment.hasAnnotation = fields.optional(K::Comment::hasAnnotation, flagOf).value_or(false);
    comment.isReply = fields.optional(K::Comment::isReply, flagOf).value_or(false);
    comment.hasReplies = fields.optional(K::Comment::hasReplies, flagOf).value_or(false);
    comment.reviewRound = fields.optional(K::Comment::reviewRound, integerOf);
    comment.reviewRoundNote = fields.optional(K::Comment::reviewRoundNote, stringOf);
    comment.reviewRoundDate = fields.optional(K::Comment::reviewRoundDate, stringOf);
    return comment;
}

VellumarDocument::WebReviewRound webReviewRound(const JsonRef &value)
{
    const Fields fields(value);
    VellumarDocument::WebReviewRound round;
    round.number = fields.required(K::Round::number, integerOf);
    round.generatedAt = fields.required(K::Round::generatedAt, stringOf);
    round.note = fields.optional(K::Round::note, stringOf);
    return round;
}

template <typename Element, typename Read>
QList<Element> listOf(const JsonRef &value, Read read)
{
    const QJsonArray array = arrayOf(value);
    QList<Element> list;
    list.reserve(array.size());
    for (const JsonRef element : array)
        list.append(read(element));
    return list;
}

FrameRate storedRate(qint64 numerator, qint64 denominator, const QString &label)
{
    // A negative denominator would make a negative rate, so both parts must be above zero.
    if (numerator > 0 && denominator > 0) {
        if (const auto value = Rational::make(numerator, denominator)) {
            if (auto rate = FrameRate::make(*value, label))
                return *rate;
        }
    }
    return FrameRate::defaultRate();
}

} // namespace

QByteArray VellumarDocument::encoded() const
{
    // Keys in sorted order at every level; "/" is never escaped, so paths stay readable.
    JsonWriter json(expectedSize(*this));
    json.beginObject();
    json.key(K::comments);
    json.beginArray();
    for (const StoredComment &comment : comments) {
        json.element();
        writeStoredComment(json, comment);
    }
    json.endArray();
    json.member(K::frameRateDenominator, frameRateDenominator);
    json.member(K::frameRateLabel, frameRateLabel);
    json.member(K::frameRateNumerator, frameRateNumerator);
    json.member(K::height, height);
    json.memberIfPresent(K::importedFrom, importedFrom);
    if (libraryBookmark)
        json.member(K::libraryBookmark, base64Text(*libraryBookmark));
    json.memberIfPresent(K::libraryPath, libraryPath);
    json.member(K::name, name);
    json.memberIfPresent(K::roundDate, roundDate);
    json.memberIfPresent(K::roundNote, roundNote);
    json.memberIfPresent(K::roundNumber, roundNumber);
    json.member(K::totalFrames, totalFrames);
    json.member(K::version, version);
    if (videoBookmark)
        json.member(K::videoBookmark, base64Text(*videoBookmark));
    json.memberIfPresent(K::videoPath, videoPath);
    if (webReviewRounds) {
        json.key(K::webReviewRounds);
        json.beginArray();
        for (const WebReviewRound &round : *webReviewRounds) {
            json.element();
            writeRound(json, round);
        }
        json.endArray();
    }
    json.memberIfPresent(K::webReviewRoundsGenerated, webReviewRoundsGenerated);
    json.member(K::width, width);
    json.endObject();
    return std::move(json).take();
}

namespace {

template <typename Comment>
void appendCompactCommentsOf(QByteArray &out, const QList<Comment> &comments, VellumarDocument::OpenBracket openBracket)
{
    JsonWriter json(std::move(out), expectedSize(comments), JsonWriter::Layout::compact, openBracket);
    json.beginArray();
    for (const Comment &comment : comments) {
        json.element();
        writeStoredComment(json, comment);
    }
    json.endArray();
    out = std::move(json).take();
}

} // namespace

void VellumarDocument::appendCompactComments(QByteArray &out, const QList<StoredComment> &comments,
                                             OpenBracket openBracket)
{
    appendCompactCommentsOf(out, comments, openBracket);
}

void VellumarDocument::appendCompactComments(QByteArray &out, const QList<ReviewComment> &comments,
                                             OpenBracket openBracket)
{
    appendCompactCommentsOf(out, comments, openBracket);
}

VellumarDocument VellumarDocument::decode(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        refuse();
    if (!json.isObject())
        refuse();
    const Fields fields(json.object());

    // The version comes first: a later format may have changed any other key.
    VellumarDocument document;
    document.version = fields.required(K::version, integerOf);
    if (document.version > currentVersion)
        throw DocumentError::tooNew(document.version);

    document.name = fields.required(K::name, stringOf);
    document.frameRateNumerator = fields.required(K::frameRateNumerator, integerOf);
    document.frameRateDenominator = fields.required(K::frameRateDenominator, integerOf);
    document.frameRateLabel = fields.required(K::frameRateLabel, stringOf);
    document.totalFrames = fields.required(K::totalFrames, integerOf);
    document.width = fields.required(K::width, integerOf);
    document.height = fields.required(K::height, integerOf);
    document.videoPath = fields.optional(K::videoPath, stringOf);
    document.videoBookmark = fields.optional(K::videoBookmark, bytesOf);
    document.importedFrom = fields.optional(K::importedFrom, stringOf);
    document.webReviewRounds = fields.optional(K::webReviewRounds, [](const JsonRef &value) {
        return listOf<WebReviewRound>(value, webReviewRound);
    });
    document.webReviewRoundsGenerated = fields.optional(K::webReviewRoundsGenerated, integerOf);
    document.roundNumber = fields.optional(K::roundNumber, integerOf);
    document.roundNote = fields.optional(K::roundNote, stringOf);
    document.roundDate = fields.optional(K::roundDate, stringOf);
    document.libraryPath = fields.optional(K::libraryPath, stringOf);
    document.libraryBookmark = fields.optional(K::libraryBookmark, bytesOf);
    document.comments = fields.required(K::comments, [](const JsonRef &value) {
        return listOf<StoredComment>(value, storedComment);
    });
    return document;
}

namespace {

// Shared by both ways of making the set: `Stored` is a const or a movable stored comment, and
// the texts are copied from the one or taken from the other.
template <typename Stored>
CommentSource commentSourceOf(const VellumarDocument &document, std::span<Stored> comments)
{
    CommentSource source;
    source.name = document.name;
    source.frameRate = storedRate(document.frameRateNumerator, document.frameRateDenominator, document.frameRateLabel);
    source.totalFrames = document.totalFrames < 1 ? 1 : document.totalFrames;
    source.width = document.width <= 0 ? 1920 : document.width;
    source.height = document.height <= 0 ? 1080 : document.height;
    source.comments.reserve(qsizetype(comments.size()));
    // Each comment opened gets a fresh id, drawn from one stream rather than from the system each.
    CommentParser::CommentIDs ids;
    const auto pass = [](auto &field) -> decltype(auto) { return CommentParser::handedField<Stored>(field); };
    ReaderText::SharedMarkerNames markerNames;
    for (std::size_t i = 0; i < comments.size(); ++i) {
        Stored &stored = comments[i];
        ReviewComment comment = CommentParser::commentWithID(ids.next(), qint64(i));
        comment.frame = stored.frame;
        comment.text = pass(stored.text);
        comment.commenter = pass(stored.commenter);
        comment.extras = markerNames.of(stored.markerName);
        comment.completed = stored.completed;
        comment.hasAnnotation = stored.hasAnnotation;
        comment.isReply = stored.isReply;
        comment.hasReplies = stored.hasReplies;
        comment.setReviewRound(stored.reviewRound);
        comment.setReviewRoundNote(pass(stored.reviewRoundNote));
        comment.setReviewRoundDate(pass(stored.reviewRoundDate));
        source.comments.append(std::move(comment));
    }
    return source;
}

} // namespace

CommentSource VellumarDocument::commentSource() const
{
    return commentSourceOf(*this, std::span<const StoredComment>(comments.constData(), comments.size()));
}

CommentSource VellumarDocument::takeCommentSource()
{
    // A list shared with another holder would be copied whole by the first write: that one is
    // copied from instead, as commentSource() does.
    CommentSource source = comments.isDetached()
        ? commentSourceOf(*this, std::span<StoredComment>(comments.data(), comments.size()))
        : commentSource();
    comments.clear();
    return source;
}
