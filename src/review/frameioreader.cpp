#include "review/frameioreader.h"

#include "review/checkedmath.h"
#include "review/commentparser.h"
#include "review/jsontokenizer.h"
#include "review/parseerror.h"
#include "review/readertext.h"
#include "review/timecode.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// Frame.io writes numbers as JSON numbers or as strings; a string counts when the whole of it is
// a number in the C library's syntax, whatever the process locale.
std::optional<double> numberFromString(const QString &text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// A member's value as far as the readings below look at it.
struct Field {
    enum class Kind { absent, null, boolean, number, string, array, object };
    Kind kind = Kind::absent;
    double number = 0;
    /// A boolean's value; for an array or object, whether it holds anything.
    bool truth = false;
    QString text;
};

Field fieldOf(Field::Kind kind, bool truth = false)
{
    Field field;
    field.kind = kind;
    field.truth = truth;
    return field;
}

Field numberField(double number)
{
    Field field = fieldOf(Field::Kind::number);
    field.number = number;
    return field;
}

Field stringField(QString text)
{
    Field field = fieldOf(Field::Kind::string);
    field.text = std::move(text);
    return field;
}

// The asset's description is read as a small tree; its values are looked at as fields too.
Field fieldOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return fieldOf(Field::Kind::null);
    case QJsonValue::Bool: return fieldOf(Field::Kind::boolean, value.toBool());
    case QJsonValue::Double: return numberField(value.toDouble());
    case QJsonValue::String: return stringField(value.toString());
    case QJsonValue::Array: return fieldOf(Field::Kind::array, !value.toArray().isEmpty());
    case QJsonValue::Object: return fieldOf(Field::Kind::object, !value.toObject().isEmpty());
    case QJsonValue::Undefined: break;
    }
    return {};
}

// A comment's values are read straight from the stream; of an array or object only whether it
// holds anything.
Field readField(JSONTokenizer::Reader &json)
{
    using JSONTokenizer::Kind;
    switch (json.peek()) {
    case Kind::null: json.null(); return fieldOf(Field::Kind::null);
    case Kind::boolean: return fieldOf(Field::Kind::boolean, json.boolean());
    case Kind::number: return numberField(json.number());
    case Kind::string: return stringField(json.string());
    case Kind::array: {
        json.beginArray();
        Field field = fieldOf(Field::Kind::array);
        for (; json.nextElement(); json.skip())
            field.truth = true;
        return field;
    }
    case Kind::object: {
        json.beginObject();
        Field field = fieldOf(Field::Kind::object);
        for (; json.nextMember(); json.skip())
            field.truth = true;
        return field;
    }
    }
    return {};
}

// A number that a length, rate, size or frame can use: finite values only, so that a string
// spelling infinity or NaN falls back as if the value were absent.
std::optional<double> number(const Field &field)
{
    std::optional<double> read;
    if (field.kind == Field::Kind::number)
        read = field.number;
    else if (field.kind == Field::Kind::string)
        read = numberFromString(field.text);
    if (read && !std::isfinite(*read))
        return std::nullopt;
    return read;
}

bool flag(const Field &field)
{
    switch (field.kind) {
    case Field::Kind::boolean: return field.truth;
    case Field::Kind::number: return field.number != 0;
    case Field::Kind::string: {
        const QString lowered = field.text.toLower();
        return lowered == u"true" || lowered == u"yes" || lowered == u"1";
    }
    default: return false;
    }
}

// A drawing is there when the annotation holds something: a non-empty string, array or object,
// true or a non-zero number.
bool annotation(const Field &field)
{
    switch (field.kind) {
    case Field::Kind::string: return !field.text.isEmpty();
    case Field::Kind::array:
    case Field::Kind::object:
    case Field::Kind::boolean: return field.truth;
    case Field::Kind::number: return field.number != 0;
    case Field::Kind::null:
    case Field::Kind::absent: return false;
    }
    return false;
}

template <typename Convert>
auto usable(const Field &field, Convert convert) -> decltype(convert(0.0))
{
    if (const auto value = number(field))
        return convert(*value);
    return std::nullopt;
}

// The first candidate that is a usable number, converted; absent or unusable ones are passed over.
template <typename Convert>
auto firstUsable(std::initializer_list<QJsonValue> candidates, Convert convert) -> decltype(convert(0.0))
{
    for (const QJsonValue &candidate : candidates) {
        if (auto converted = usable(fieldOf(candidate), convert))
            return converted;
    }
    return std::nullopt;
}

qint64 lengthOf(const QJsonObject &asset, const QJsonObject &blob, const FrameRate &rate)
{
    const auto frames = firstUsable({asset.value(u"frames")}, [](double v) -> std::optional<qint64> {
        const auto rounded = Checked::roundToInt64(v);
        return rounded && *rounded > 0 ? rounded : std::nullopt;
    });
    if (frames)
        return *frames;
    // No duration at all leaves 0, and the finishing step takes the length from the comments.
    return firstUsable({asset.value(u"duration"), blob.value(u"duration")},
                       [&rate](double seconds) { return framesFromSeconds(seconds, rate); })
        .value_or(0);
}

qint64 sizeOf(const QJsonObject &stream, const QJsonObject &blob, QStringView key, qint64 fallback)
{
    // A side of zero or less is no size: it falls back as an absent one does.
    return firstUsable({stream.value(key), blob.value(key)}, [](double v) -> std::optional<qint64> {
               const auto whole = Checked::toInt64(v);
               return whole && *whole > 0 ? whole : std::nullopt;
           })
        .value_or(fallback);
}

// The owner's name when the owner is an object whose name is a string.
std::optional<QString> ownerName(JSONTokenizer::Reader &json, ReaderText::SharedNames &names)
{
    if (json.peek() != JSONTokenizer::Kind::object) {
        json.skip();
        return std::nullopt;
    }
    std::optional<QString> name;
    json.beginObject();
    while (json.nextMember()) {
        if (!json.nameIs("name"_L1)) {
            json.skip();
        } else if (json.peek() == JSONTokenizer::Kind::string) {
            name = names.of(json.string());
        } else {
            json.skip();
            name.reset();
        }
    }
    return name;
}

// One element of a comment list; none when it has no usable frame. Of members named twice the
// last counts, as in a tree of the file.
std::optional<ReviewComment> readComment(JSONTokenizer::Reader &json, CommentParser::CommentIDs &ids,
                                         ReaderText::TextStore &texts, ReaderText::SharedNames &owners)
{
    Field frameValue;
    QString text;
    std::optional<QString> owner;
    Field completed;
    Field drawing;
    Field replies;
    json.beginObject();
    while (json.nextMember()) {
        if (json.nameIs("frame"_L1)) {
            frameValue = readField(json);
        } else if (json.nameIs("text"_L1)) {
            if (json.peek() == JSONTokenizer::Kind::string) {
                text = json.string();
            } else {
                json.skip();
                text = QString();
            }
        } else if (json.nameIs("owner"_L1)) {
            owner = ownerName(json, owners);
        } else if (json.nameIs("completed"_L1)) {
            completed = readField(json);
        } else if (json.nameIs("annotation"_L1)) {
            drawing = readField(json);
        } else if (json.nameIs("has_replies"_L1)) {
            replies = readField(json);
        } else {
            json.skip();
        }
    }
    // A frame that is no number, or none that fits 64 bits, leaves a general note.
    const std::optional<qint64> frame = usable(frameValue, Checked::roundToInt64);
    if (!frame)
        return std::nullopt;
    ReviewComment comment = ids.freshComment();
    comment.frame = *frame;
    comment.text = texts.add(QStringView(text).trimmed());
    comment.commenter = owner ? std::move(*owner) : CommentParser::unknownCommenter();
    comment.completed = flag(completed);
    comment.hasAnnotation = annotation(drawing);
    comment.hasReplies = flag(replies);
    return comment;
}

// A list of comments as the file gives it: the comments with a frame, in file order.
struct CommentList {
    QList<ReviewComment> comments;
    qint64 frameless = 0;
};

// Records read before the list's length is guessed from their bytes.
constexpr qint64 sampledRecords = 64;

// Makes room for the comments of the rest of a list at the bytes a record the first ones took,
// with an eighth more: a long list then grows once instead of a dozen times, each time moving
// every comment into fresh memory. A guess short of the truth still grows as usual, and for that
// while both lists are held. The room asked for takes no more than twice the bytes of the rest of
// the file, whatever the first records were: a comment takes more memory than a plain record in
// the file, so a bound of the rest's bytes alone would cut a right guess short.
void reserveForRest(QList<ReviewComment> &comments, qsizetype sampledBytes, qsizetype restBytes)
{
    const qsizetype perRecord = std::max<qsizetype>(1, sampledBytes / sampledRecords);
    const qsizetype guess = restBytes / perRecord;
    const qsizetype most = 2 * restBytes / qsizetype(sizeof(ReviewComment));
    comments.reserve(comments.size() + std::min(guess + guess / 8, most));
}

// A member that may hold the comment list; none unless it is an array of objects only. The
// progress goes by the bytes read, every 1024 records.
std::optional<CommentList> readCommentList(JSONTokenizer::Reader &json, CommentParser::CommentIDs &ids,
                                           const std::function<void()> &progress)
{
    if (json.peek() != JSONTokenizer::Kind::array) {
        json.skip();
        return std::nullopt;
    }
    CommentList list;
    // A long list's texts lie together in shared blocks, and its few owners' names are shared.
    ReaderText::TextStore texts;
    ReaderText::SharedNames owners;
    bool objectsOnly = true;
    json.beginArray();
    const qsizetype listStart = json.position();
    for (qint64 record = 0; json.nextElement(); ++record) {
        if (record % 1024 == 0)
            progress();
        if (record == sampledRecords)
            reserveForRest(list.comments, json.position() - listStart, json.remaining());
        if (!objectsOnly || json.peek() != JSONTokenizer::Kind::object) {
            // The list is not used; the rest is only checked.
            objectsOnly = false;
            json.skip();
            continue;
        }
        if (std::optional<ReviewComment> comment = readComment(json, ids, texts, owners)) {
            comment->index = record;
            list.comments.append(std::move(*comment));
        } else {
            ++list.frameless;
        }
    }
    if (!objectsOnly)
        return std::nullopt;
    return list;
}

// The asset's description: its members that the reader looks at (the comment list aside).
bool describesAsset(const JSONTokenizer::Reader &json)
{
    for (const auto name : {"name"_L1, "fps"_L1, "frames"_L1, "duration"_L1, "metadata"_L1}) {
        if (json.nameIs(name))
            return true;
    }
    return false;
}

struct ReadExport {
    /// The last "asset" member, when it is an object; none when there is none or it is not one.
    std::optional<QJsonObject> asset;
    std::optional<CommentList> rootComments;
    std::optional<CommentList> assetComments;
};

// Walks the document once. Only the comment lists are large: those are read record by record,
// and the rest, the asset's description aside, is checked and passed over.
ReadExport readExport(const QByteArray &data, const ReadMonitor &monitor)
{
    JSONTokenizer::Reader json(data);
    const double size = std::max<double>(1, double(data.size()));
    const std::function<void()> progress = [&] { monitor.reached(double(json.position()) / size); };
    json.setPulse(progress);
    CommentParser::CommentIDs ids;
    ReadExport read;
    if (json.peek() != JSONTokenizer::Kind::object)
        throw JSONTokenizer::Malformed{};
    json.beginObject();
    while (json.nextMember()) {
        if (json.nameIs("comments"_L1)) {
            read.rootComments = readCommentList(json, ids, progress);
        } else if (!json.nameIs("asset"_L1)) {
            json.skip();
        } else if (json.peek() != JSONTokenizer::Kind::object) {
            json.skip();
            read.asset.reset();
            read.assetComments.reset();
        } else {
            QJsonObject asset;
            read.assetComments.reset();
            json.beginObject();
            while (json.nextMember()) {
                if (json.nameIs("comments"_L1)) {
                    read.assetComments = readCommentList(json, ids, progress);
                } else if (describesAsset(json)) {
                    const QString name = json.name();
                    asset.insert(name, json.value());
                } else {
                    json.skip();
                }
            }
            read.asset = std::move(asset);
        }
    }
    json.end();
    return read;
}

} // namespace

namespace CommentParser {

FrameIORecords frameIORecords(const QByteArray &data, const ReadMonitor &monitor)
{
    monitor.reached(0);
    ReadExport read;
    try {
        read = readExport(data, monitor);
    } catch (const JSONTokenizer::Malformed &) {
        throw ParseError::malformedJSON();
    }
    if (!read.asset)
        throw ParseError::malformedJSON();
    const QJsonObject &asset = *read.asset;
    const QJsonObject blob = asset.value(u"metadata").toObject().value(u"blob").toObject();

    FrameIORecords records;
    CommentSource &source = records.source;
    if (const QJsonValue name = asset.value(u"name"); name.isString())
        records.name = name.toString();
    const double fps = firstUsable({asset.value(u"fps"), blob.value(u"fps")},
                                   [](double v) { return std::optional<double>(v); })
                           .value_or(24.0);
    source.frameRate = FrameRate::fromDetectedFPS(fps);
    source.totalFrames = lengthOf(asset, blob, source.frameRate);

    QJsonObject videoStream;
    for (const QJsonValue &stream : blob.value(u"streams").toArray()) {
        const QJsonValue codecType = stream.toObject().value(u"codec_type");
        if (codecType.isString() && codecType.toString() == u"video") {
            videoStream = stream.toObject();
            break;
        }
    }
    source.width = sizeOf(videoStream, blob, u"width", 1920);
    source.height = sizeOf(videoStream, blob, u"height", 1080);

    // The root's list when it is an array of objects, else the asset's.
    CommentList comments = std::move(read.rootComments).value_or(std::move(read.assetComments).value_or(CommentList()));
    source.comments = std::move(comments.comments);
    records.frameless = comments.frameless;
    monitor.reached(1);
    return records;
}

CommentSource frameIOSource(const FrameIORecords &records, const QString &fallbackName)
{
    CommentSource source = records.source;
    source.name = records.name.value_or(fallbackName);
    if (records.frameless > 0)
        source.warnings.append(Warnings::commentsWithoutFrame(records.frameless));
    // An export of general notes only says so.
    if (source.comments.isEmpty())
        throw ParseError::noComments(source.warnings);
    return finalize(std::move(source));
}

CommentSource parseFrameIO(const QByteArray &data, const QString &fallbackName, const ReadMonitor &monitor)
{
    return frameIOSource(frameIORecords(data, monitor), fallbackName);
}

} // namespace CommentParser
