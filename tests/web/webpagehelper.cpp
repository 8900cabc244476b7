// The browser tests' way into the C++ side: writes review pages with the real builder and
// answers timecode questions with the application's own functions, as JSON on stdout.
//
//   web_page_helper page <description.json> <out.html>
//   web_page_helper timecodes <numerator> <denominator> <frame>...
//   web_page_helper reply <file.vellumarreview>

#include "export/webreviewbuilder.h"
#include "review/timecode.h"
#include "review/vellumardocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "web_page_helper: %s\n", qPrintable(message));
    return 1;
}

void print(const QJsonDocument &document)
{
    const QByteArray text = document.toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
}

template<typename T>
std::optional<T> optionalValue(const QJsonObject &object, const QString &key);

template<>
std::optional<QString> optionalValue(const QJsonObject &object, const QString &key)
{
    return object.contains(key) ? std::optional<QString>(object.value(key).toString()) : std::nullopt;
}

template<>
std::optional<qint64> optionalValue(const QJsonObject &object, const QString &key)
{
    return object.contains(key) ? std::optional<qint64>(object.value(key).toInteger()) : std::nullopt;
}

// A page description: the comment set, the video source, the round and the language.
int writePage(const QString &descriptionPath, const QString &outPath)
{
    QFile in(descriptionPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(u"cannot read "_qs + descriptionPath);
    const QJsonObject d = QJsonDocument::fromJson(in.readAll()).object();

    CommentSource source;
    source.name = d.value(u"name"_qs).toString();
    const QJsonArray rate = d.value(u"rate"_qs).toArray();
    source.frameRate = FrameRate(Rational(rate.at(0).toInteger(), rate.at(1).toInteger()), rate.at(2).toString());
    source.totalFrames = d.value(u"totalFrames"_qs).toInteger(1000);
    source.width = d.value(u"width"_qs).toInteger(1920);
    source.height = d.value(u"height"_qs).toInteger(1080);
    const QJsonArray comments = d.value(u"comments"_qs).toArray();
    for (qsizetype i = 0; i < comments.size(); ++i) {
        const QJsonObject c = comments.at(i).toObject();
        ReviewComment comment;
        comment.index = c.value(u"index"_qs).toInteger(i);
        comment.frame = c.value(u"frame"_qs).toInteger();
        comment.text = c.value(u"text"_qs).toString();
        comment.commenter = c.value(u"commenter"_qs).toString();
        comment.completed = c.value(u"completed"_qs).toBool();
        comment.setMarkerName(optionalValue<QString>(c, u"markerName"_qs));
        comment.setReviewRound(optionalValue<qint64>(c, u"reviewRound"_qs));
        comment.setReviewRoundNote(optionalValue<QString>(c, u"reviewRoundNote"_qs));
        comment.setReviewRoundDate(optionalValue<QString>(c, u"reviewRoundDate"_qs));
        source.comments.append(comment);
    }

    const QJsonObject video = d.value(u"video"_qs).toObject();
    const QString kind = video.value(u"kind"_qs).toString(u"localFile"_qs);
    auto videoSource = WebReviewBuilder::VideoSource::localFile();
    if (kind == u"vimeo") {
        const auto embed = WebReviewBuilder::vimeoEmbedURL(video.value(u"link"_qs).toString());
        if (!embed)
            return fail(u"not a Vimeo link"_qs);
        videoSource = WebReviewBuilder::VideoSource::vimeo(*embed);
    } else if (kind == u"downloadLink") {
        videoSource = WebReviewBuilder::VideoSource::downloadLink(QUrl(video.value(u"link"_qs).toString()));
    }

    const auto language = d.value(u"language"_qs).toString() == u"it" ? WebReviewBuilder::Language::italian
                                                                         : WebReviewBuilder::Language::english;
    const QByteArray page = WebReviewBuilder::build(
        source, videoSource, d.value(u"round"_qs).toInteger(1), d.value(u"note"_qs).toString(),
        QDateTime::fromString(d.value(u"date"_qs).toString(), Qt::ISODate), d.value(u"pageID"_qs).toString(),
        language);

    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit())
        return fail(u"cannot write "_qs + outPath);
    return 0;
}

int printTimecodes(const QStringList &arguments)
{
    const FrameRate rate(Rational(arguments.at(0).toLongLong(), arguments.at(1).toLongLong()), u"x"_qs);
    QJsonArray texts;
    for (const QString &frame : arguments.mid(2))
        texts.append(timecodeString(frame.toLongLong(), rate));
    print(QJsonDocument(texts));
    return 0;
}

// A reply file read by the application's own reader: the round keys, and the comment set that
// merging the reply starts from. A refused file prints the reader's message instead.
int readReply(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"cannot read "_qs + path);
    try {
        const VellumarDocument reply = VellumarDocument::decode(file.readAll());
        const CommentSource source = reply.commentSource();
        QJsonArray comments;
        for (const ReviewComment &comment : source.comments) {
            comments.append(QJsonObject{
                {u"index"_qs, comment.index},
                {u"frame"_qs, comment.frame},
                {u"text"_qs, comment.text},
                {u"commenter"_qs, comment.commenter},
                {u"completed"_qs, comment.completed},
                {u"hasRound"_qs, comment.reviewRound().has_value()},
            });
        }
        const auto optionalJSON = [](const auto &value) { return value ? QJsonValue(*value) : QJsonValue(); };
        print(QJsonDocument(QJsonObject{
            {u"version"_qs, reply.version},
            {u"name"_qs, source.name},
            {u"frameRate"_qs, QJsonArray{source.frameRate.framesPerSecond().numerator(),
                                         source.frameRate.framesPerSecond().denominator(),
                                         source.frameRate.label()}},
            {u"totalFrames"_qs, source.totalFrames},
            {u"roundNumber"_qs, optionalJSON(reply.roundNumber)},
            {u"roundNote"_qs, optionalJSON(reply.roundNote)},
            {u"roundDate"_qs, optionalJSON(reply.roundDate)},
            {u"comments"_qs, comments},
        }));
    } catch (const DocumentError &error) {
        print(QJsonDocument(QJsonObject{{u"error"_qs, error.message()}}));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == u"page" && arguments.size() == 3)
        return writePage(arguments.at(1), arguments.at(2));
    if (command == u"timecodes" && arguments.size() >= 3)
        return printTimecodes(arguments.mid(1));
    if (command == u"reply" && arguments.size() == 2)
        return readReply(arguments.at(1));
    return fail(u"usage: page <description.json> <out.html> | timecodes <numerator> <denominator> <frame>... | "
                "reply <file>"_qs);
}
