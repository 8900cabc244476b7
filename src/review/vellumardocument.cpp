#include "review/vellumardocument.h"

#include "review/framerate.h"
#include "review/rational.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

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

QJsonValue base64Value(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

template <typename T>
void insertIfPresent(QJsonObject &object, QLatin1String key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

void insertBytesIfPresent(QJsonObject &object, QLatin1String key, const std::optional<QByteArray> &value)
{
    if (value)
        object.insert(key, base64Value(*value));
}

QJsonObject storedCommentObject(const VellumarDocument::StoredComment &comment)
{
    QJsonObject object{
        {K::Comment::frame, comment.frame},
        {K::Comment::text, comment.text},
        {K::Comment::commenter, comment.commenter},
        {K::Comment::completed, comment.completed},
        {K::Comment::hasAnnotation, comment.hasAnnotation},
        {K::Comment::isReply, comment.isReply},
        {K::Comment::hasReplies, comment.hasReplies},
    };
    insertIfPresent(object, K::Comment::markerName, comment.markerName);
    insertIfPresent(object, K::Comment::reviewRound, comment.reviewRound);
    insertIfPresent(object, K::Comment::reviewRoundNote, comment.reviewRoundNote);
    insertIfPresent(object, K::Comment::reviewRoundDate, comment.reviewRoundDate);
    return object;
}

QJsonObject roundObject(const VellumarDocument::WebReviewRound &round)
{
    QJsonObject object{
        {K::Round::number, round.number},
        {K::Round::generatedAt, round.generatedAt},
    };
    insertIfPresent(object, K::Round::note, round.note);
    return object;
}

// ---- decoding ----

[[noreturn]] void refuse()
{
    throw DocumentError::unreadable();
}

qint64 integerOf(const QJsonValue &value)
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

QString stringOf(const QJsonValue &value)
{
    if (!value.isString())
        refuse();
    return value.toString();
}

bool flagOf(const QJsonValue &value)
{
    if (!value.isBool())
        refuse();
    return value.toBool();
}

QByteArray bytesOf(const QJsonValue &value)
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

QJsonArray arrayOf(const QJsonValue &value)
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
    explicit Fields(const QJsonValue &value)
    {
        if (!value.isObject())
            refuse();
        m_object = value.toObject();
    }

    template <typename Read>
    auto required(QLatin1String key, Read read) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            refuse();
        return read(value);
    }

    template <typename Read>
    auto optional(QLatin1String key, Read read) const -> std::optional<decltype(read(QJsonValue()))>
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return read(value);
    }

private:
    QJsonObject m_object;
};

VellumarDocument::StoredComment storedComment(const QJsonValue &value)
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

VellumarDocument::WebReviewRound webReviewRound(const QJsonValue &value)
{
    const Fields fields(value);
    VellumarDocument::WebReviewRound round;
    round.number = fields.required(K::Round::number, integerOf);
    round.generatedAt = fields.required(K::Round::generatedAt, stringOf);
    round.note = fields.optional(K::Round::note, stringOf);
    return round;
}

template <typename Element, typename Read>
QList<Element> listOf(const QJsonValue &value, Read read)
{
    const QJsonArray array = arrayOf(value);
    QList<Element> list;
    list.reserve(array.size());
    for (const QJsonValue &element : array)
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
    QJsonObject object{
        {K::version, version},
        {K::name, name},
        {K::frameRateNumerator, frameRateNumerator},
        {K::frameRateDenominator, frameRateDenominator},
        {K::frameRateLabel, frameRateLabel},
        {K::totalFrames, totalFrames},
        {K::width, width},
        {K::height, height},
    };
    insertIfPresent(object, K::videoPath, videoPath);
    insertBytesIfPresent(object, K::videoBookmark, videoBookmark);
    insertIfPresent(object, K::importedFrom, importedFrom);
    if (webReviewRounds) {
        QJsonArray rounds;
        for (const WebReviewRound &r : *webReviewRounds)
            rounds.append(roundObject(r));
        object.insert(K::webReviewRounds, rounds);
    }
    insertIfPresent(object, K::webReviewRoundsGenerated, webReviewRoundsGenerated);
    insertIfPresent(object, K::roundNumber, roundNumber);
    insertIfPresent(object, K::roundNote, roundNote);
    insertIfPresent(object, K::roundDate, roundDate);
    insertIfPresent(object, K::libraryPath, libraryPath);
    insertBytesIfPresent(object, K::libraryBookmark, libraryBookmark);
    QJsonArray stored;
    for (const StoredComment &comment : comments)
        stored.append(storedCommentObject(comment));
    object.insert(K::comments, stored);
    // QJsonObject keeps its keys sorted and the writer leaves "/" alone, so paths stay readable.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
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
    document.webReviewRounds = fields.optional(K::webReviewRounds, [](const QJsonValue &value) {
        return listOf<WebReviewRound>(value, webReviewRound);
    });
    document.webReviewRoundsGenerated = fields.optional(K::webReviewRoundsGenerated, integerOf);
    document.roundNumber = fields.optional(K::roundNumber, integerOf);
    document.roundNote = fields.optional(K::roundNote, stringOf);
    document.roundDate = fields.optional(K::roundDate, stringOf);
    document.libraryPath = fields.optional(K::libraryPath, stringOf);
    document.libraryBookmark = fields.optional(K::libraryBookmark, bytesOf);
    document.comments = fields.required(K::comments, [](const QJsonValue &value) {
        return listOf<StoredComment>(value, storedComment);
    });
    return document;
}

CommentSource VellumarDocument::commentSource() const
{
    CommentSource source;
    source.name = name;
    source.frameRate = storedRate(frameRateNumerator, frameRateDenominator, frameRateLabel);
    source.totalFrames = totalFrames < 1 ? 1 : totalFrames;
    source.width = width <= 0 ? 1920 : width;
    source.height = height <= 0 ? 1080 : height;
    source.comments.reserve(comments.size());
    for (qsizetype i = 0; i < comments.size(); ++i) {
        const StoredComment &stored = comments[i];
        ReviewComment comment; // a fresh id
        comment.index = i;
        comment.frame = stored.frame;
        comment.text = stored.text;
        comment.commenter = stored.commenter;
        comment.markerName = stored.markerName;
        comment.completed = stored.completed;
        comment.hasAnnotation = stored.hasAnnotation;
        comment.isReply = stored.isReply;
        comment.hasReplies = stored.hasReplies;
        comment.reviewRound = stored.reviewRound;
        comment.reviewRoundNote = stored.reviewRoundNote;
        comment.reviewRoundDate = stored.reviewRoundDate;
        source.comments.append(std::move(comment));
    }
    return source;
}
