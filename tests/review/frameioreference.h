#pragma once

// The Frame.io reader as it was when it parsed the whole file with QJsonDocument, kept unchanged
// as the yardstick of the streaming reader: both must give the same records for any bytes.

#include "review/checkedmath.h"
#include "review/commentparser.h"
#include "review/frameioreader.h"
#include "review/parseerror.h"
#include "review/timecode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace FrameIOReference {

// Frame.io writes numbers as JSON numbers or as strings; a string counts when the whole of it is
// a number in the C library's syntax, whatever the process locale.
inline std::optional<double> numberFromString(const QString &text)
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

// A number that a length, rate or size can use: finite values only, so that a string spelling
// infinity or NaN falls back as if the value were absent.
inline std::optional<double> number(const QJsonValue &value)
{
    std::optional<double> read;
    if (value.isDouble())
        read = value.toDouble();
    else if (value.isString())
        read = numberFromString(value.toString());
    if (read && !std::isfinite(*read))
        return std::nullopt;
    return read;
}

inline bool flag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString lowered = value.toString().toLower();
        return lowered == u"true" || lowered == u"yes" || lowered == u"1";
    }
    return false;
}

// A drawing is there when the annotation holds something: a non-empty string, array or object,
// true or a non-zero number.
inline bool annotation(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return !value.toString().isEmpty();
    case QJsonValue::Array: return !value.toArray().isEmpty();
    case QJsonValue::Object: return !value.toObject().isEmpty();
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: return value.toDouble() != 0;
    case QJsonValue::Null:
    case QJsonValue::Undefined: return false;
    }
    return false;
}

// The comment list counts only when every element is an object.
inline std::optional<QJsonArray> arrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

// The first candidate that is a usable number, converted; absent or unusable ones are passed over.
template <typename Convert>
auto firstUsable(std::initializer_list<QJsonValue> candidates, Convert convert) -> decltype(convert(0.0))
{
    for (const QJsonValue &candidate : candidates) {
        if (const auto value = number(candidate)) {
            if (auto converted = convert(*value))
                return converted;
        }
    }
    return std::nullopt;
}

inline qint64 lengthOf(const QJsonObject &asset, const QJsonObject &blob, const FrameRate &rate)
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

inline qint64 sizeOf(const QJsonObject &stream, const QJsonObject &blob, QStringView key, qint64 fallback)
{
    // A side of zero or less is no size: it falls back as an absent one does.
    return firstUsable({stream.value(key), blob.value(key)}, [](double v) -> std::optional<qint64> {
               const auto whole = Checked::toInt64(v);
               return whole && *whole > 0 ? whole : std::nullopt;
           })
        .value_or(fallback);
}

inline ReviewComment commentFrom(const QJsonObject &object, qint64 frame, CommentParser::CommentIDs &ids)
{
    ReviewComment comment = ids.freshComment();
    comment.frame = frame;
    comment.text = object.value(u"text").toString().trimmed();
    const QJsonValue owner = object.value(u"owner");
    const QJsonValue ownerName = owner.toObject().value(u"name");
    comment.commenter = owner.isObject() && ownerName.isString() ? ownerName.toString()
                                                                 : CommentParser::unknownCommenter();
    comment.completed = flag(object.value(u"completed"));
    comment.hasAnnotation = annotation(object.value(u"annotation"));
    comment.hasReplies = flag(object.value(u"has_replies"));
    return comment;
}

inline CommentParser::FrameIORecords records(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ParseError::malformedJSON();
    const QJsonObject root = document.object();
    const QJsonValue assetValue = root.value(u"asset");
    if (!assetValue.isObject())
        throw ParseError::malformedJSON();
    const QJsonObject asset = assetValue.toObject();
    const QJsonObject blob = asset.value(u"metadata").toObject().value(u"blob").toObject();

    CommentParser::FrameIORecords records;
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

    const QJsonArray comments =
        arrayOfObjects(root.value(u"comments")).value_or(arrayOfObjects(asset.value(u"comments")).value_or(QJsonArray()));
    CommentParser::CommentIDs ids;
    source.comments.reserve(comments.size());
    for (qsizetype record = 0; record < comments.size(); ++record) {
        const QJsonObject object = comments[record].toObject();
        // A frame that is no number, or none that fits 64 bits, leaves a general note.
        const auto frame = firstUsable({object.value(u"frame")}, Checked::roundToInt64);
        if (!frame) {
            ++records.frameless;
            continue;
        }
        ReviewComment comment = commentFrom(object, *frame, ids);
        comment.index = record;
        source.comments.append(std::move(comment));
    }
    return records;
}

} // namespace FrameIOReference
