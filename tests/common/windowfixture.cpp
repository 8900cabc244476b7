/*
 * Builds what a window test runs on: a model made from the model fixture, plain windows created on
 * demand, and a sink for file URLs that would otherwise go to the desktop. The accessors only
 * forward to the model, which the constructor makes and the destructor releases before the fixture
 * it came from. The WindowTest functions work outside that object: the screen goes into
 * environment variables that Qt reads at startup, so it must be prepared before the application
 * object exists.
 */
#include "windowfixture.h"

#include "model/convertermodel.h"
#include "model/windowrequests.h"
#include "modelfixture.h"
#include "views/accessiblefactories.h"
#include "views/viewstyle.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

DesktopCapture::DesktopCapture()
{
    // Qt keeps one handler per scheme for the whole process and finds the slot by its name, so a
    // second capture would take over from the first.
    QDesktopServices::setUrlHandler(u"file"_qs, this, "open");
}

DesktopCapture::~DesktopCapture()
{
    QDesktopServices::unsetUrlHandler(u"file"_qs);
}

WindowFixture::WindowFixture()
    : m_base(std::make_unique<ModelFixture>()), base(*m_base), m_model(base.makeModel())
{
}

WindowFixture::~WindowFixture()
{
    // The windows go before the model they may show.
    m_document.reset();
    m_welcome.reset();
    m_model.reset();
}

Model::MessageCenter &WindowFixture::messages()
{
    return m_model->messages();
}

Model::ExportSettings &WindowFixture::exports()
{
    return m_model->exports();
}

Model::CommentEditing &WindowFixture::editing()
{
    return m_model->editing();
}

Model::WebReviewSession &WindowFixture::webReview()
{
    return m_model->webReview();
}

Model::WindowRequests &WindowFixture::requests()
{
    return m_model->requests();
}

void WindowFixture::presentPicker(Model::FilePickerKind kind)
{
    m_model->requests().presentPicker(kind);
}

QString WindowFixture::path(const QString &name) const
{
    return m_base->path(name);
}

QString WindowFixture::dataFile(const QString &name)
{
    return QDir(QStringLiteral(VELLUMAR_WINDOW_TEST_DATA)).filePath(name);
}

bool WindowFixture::openComments()
{
    const QString copy = base.path(u"review.csv"_qs);
    QFile::remove(copy);
    // QFile::copy does not overwrite, so without the removal above a second call in the same test
    // would return false.
    if (!QFile::copy(dataFile(u"review.csv"_qs), copy))
        return false;
    return open(copy);
}

bool WindowFixture::open(const QString &path)
{
    m_model->open({path});
    // The wait runs the event loop between checks, so queued work can progress; after five seconds
    // without a source the result is false.
    return QTest::qWaitFor([this] { return m_model->hasSource(); }, 5000);
}

namespace {

// The first call creates and shows the widget in the caller's pointer, and later calls return that
// same widget unchanged.
QWidget &standIn(std::unique_ptr<QWidget> &window, const QString &name)
{
    if (!window) {
        window = std::make_unique<QWidget>();
        window->setObjectName(name);
        window->setWindowTitle(name);
        window->resize(640, 480);
        window->show();
    }
    return *window;
}

} // namespace

QWidget &WindowFixture::welcomeWindow()
{
    return standIn(m_welcome, u"Welcome"_qs);
}

QWidget &WindowFixture::documentWindow()
{
    return standIn(m_document, u"Document"_qs);
}

namespace WindowTest {

void prepareScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    // Lives until the process ends: the platform reads the file when the application starts.
    static QTemporaryDir folder;
    const QString path = folder.filePath(u"screen.json"_qs);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // Set only after the file is written and closed; if it can't be opened, the environment stays
    // as it was.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

void prepareApplication()
{
    Views::installAccessibleFactories();
    Views::setAnimationsEnabled(false);
}

void grabForReview(QWidget &widget, const QString &name)
{
    if (qEnvironmentVariable("VELLUMAR_GRAB_DIR").isEmpty())
        return;
    // Some views draw from the event loop (the PDF pages): let them finish first.
    QTest::qWait(300);
    keepForReview(widget.grab().toImage(), name);
}

void keepForReview(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELLUMAR_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + u".png"_qs));
}

} // namespace WindowTest
