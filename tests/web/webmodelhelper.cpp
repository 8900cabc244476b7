// The application's model on both ends of the browser round trip, with the save panels answered
// by script. Prints JSON on stdout.
//
//   web_model_helper export <folder>
//       imports the CSV fixture, saves the round 1 page for a local file and then the document,
//       both into the folder: {"page": …, "document": …}
//   web_model_helper merge <document> <reply>
//       opens the document, imports the reply and reports the merged comments, the notice, the
//       status and error texts, what one undo leaves and the next page's name

#include "model/commentediting.h"
#include "model/exportsettings.h"
#include "model/messagecenter.h"
#include "model/webreviewsession.h"
#include "modelfixture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "web_model_helper: %s\n", qPrintable(message));
    return 1;
}

void print(const QJsonObject &object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
}

/// Runs the event loop until `done` holds, checking after every event; false after 20 s.
bool waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    loop.exec();
    return done();
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

int exportRound(ModelFixture &fixture, const QString &folder)
{
    const std::unique_ptr<ConverterModel> model = fixture.makeModel();
    model->open({QStringLiteral(VELLUMAR_MODEL_TEST_DATA "/review.csv")});
    if (!model->source())
        return fail(u"the CSV fixture did not open"_qs);

    const QString pagePath = folder + u"/review_R01_Review.html"_qs;
    model->exports().setSelectedTab(ConverterModel::ExportTab::webReview);
    model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);
    model->webReview().setWebReviewRoundNote(u"first pass"_qs);
    fixture.dialogs.queueSaveAnswer(pagePath);
    model->exports().exportCurrentTab();
    if (!waitUntil([&] { return !model->webReview().webReviewRounds().isEmpty(); }))
        return fail(u"the page was not saved: "_qs + model->messages().statusMessage().value_or(QString()));

    const QString documentPath = folder + u"/review.vellumar"_qs;
    fixture.dialogs.queueSaveAnswer(documentPath);
    std::optional<bool> written;
    model->saveDocumentAs([&written](bool ok) { written = ok; });
    if (!waitUntil([&] { return written.has_value(); }) || !*written)
        return fail(u"the document was not saved"_qs);
    print({{u"page"_qs, pagePath}, {u"document"_qs, documentPath}});
    return 0;
}

int mergeReply(ModelFixture &fixture, const QString &documentPath, const QString &replyPath)
{
    const std::unique_ptr<ConverterModel> model = fixture.makeModel();
    model->open({documentPath});
    if (!waitUntil([&] { return model->origin() == ConverterModel::Origin::document; }))
        return fail(u"the document did not open"_qs);
    model->open({replyPath});

    QJsonArray merged;
    for (const ReviewComment &comment : model->editing().authoredComments()) {
        merged.append(QJsonObject{{u"index"_qs, comment.index},
                                  {u"frame"_qs, comment.frame},
                                  {u"round"_qs, comment.reviewRound() ? QJsonValue(*comment.reviewRound()) : QJsonValue()},
                                  {u"commenter"_qs, comment.commenter},
                                  {u"text"_qs, comment.text}});
    }
    const std::optional<QString> notice =
        model->messages().successNotice() ? std::optional<QString>(model->messages().successNotice()->message) : std::nullopt;
    const std::optional<QString> status = model->messages().statusMessage();
    const std::optional<QString> error = model->messages().errorMessage();
    model->undoStack()->undo();
    model->webReview().setWebReviewVideoMode(ConverterModel::WebReviewVideoMode::localFile);
    const std::optional<Model::Export> next = model->webReview().makeWebReviewExport();
    print({{u"merged"_qs, merged},
           {u"notice"_qs, optionalText(notice)},
           {u"status"_qs, optionalText(status)},
           {u"error"_qs, optionalText(error)},
           {u"mergedAfterUndo"_qs, model->editing().authoredComments().size()},
           {u"nextExportName"_qs, next ? QJsonValue(next->name) : QJsonValue()}});
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    ModelFixture fixture;
    if (!fixture.isValid())
        return fail(u"no temporary folder"_qs);
    if (arguments.value(0) == u"export" && arguments.size() == 2)
        return exportRound(fixture, arguments.at(1));
    if (arguments.value(0) == u"merge" && arguments.size() == 3)
        return mergeReply(fixture, arguments.at(1), arguments.at(2));
    return fail(u"usage: export <folder> | merge <document> <reply>"_qs);
}
