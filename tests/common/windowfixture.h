#pragma once

// What every window test stands on: an offscreen application with a 1920 × 1080 screen (the
// offscreen default of 800 × 800 is smaller than the Document window), the model fixture
// (temporary settings, scripted dialogs, players that decode without drawing), animations off,
// and the desktop's file calls captured instead of starting applications. Tests that need
// OpenGL, real window geometry or keyboard focus across windows are tst_gl_ tests under Xvfb.
// The model is built in the fixture's own source: a test of a view that binds to one area
// takes that area and does not depend on the model's header (include modelfixture.h for it).

#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <memory>

class ConverterModel;
class ModelFixture;

namespace Model {
class CommentEditing;
class ExportSettings;
class MessageCenter;
class WebReviewSession;
class WindowRequests;
enum class FilePickerKind;
} // namespace Model

/// Takes the desktop's "open this file or folder" calls; nothing is started.
class DesktopCapture final : public QObject
{
    Q_OBJECT

public:
    DesktopCapture();
    ~DesktopCapture() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    [[nodiscard]] ConverterModel &model() { return *m_model; }
    /// The model's areas, for the tests of a view that binds to one of them.
    [[nodiscard]] Model::MessageCenter &messages();
    [[nodiscard]] Model::ExportSettings &exports();
    [[nodiscard]] Model::CommentEditing &editing();
    [[nodiscard]] Model::WebReviewSession &webReview();
    [[nodiscard]] Model::WindowRequests &requests();
    /// Asks the model for a file dialog, as a window's control does.
    void presentPicker(Model::FilePickerKind kind);
    /// Opens a comment file and waits until it is the open review.
    [[nodiscard]] bool open(const QString &path);
    /// Opens the small comment export of the test data (four comments on three frames) and
    /// waits until it is the open review.
    [[nodiscard]] bool openComments();
    /// A path inside the test's temporary folder.
    [[nodiscard]] QString path(const QString &name) const;
    /// The path of a file of the test data.
    [[nodiscard]] static QString dataFile(const QString &name);

    /// Bare top-level windows named "Welcome" and "Document", shown.
    [[nodiscard]] QWidget &welcomeWindow();
    [[nodiscard]] QWidget &documentWindow();

private:
    // Built before `base`, which refers to it; held by pointer so that this header needs no
    // model header.
    std::unique_ptr<ModelFixture> m_base;

public:
    ModelFixture &base;
    DesktopCapture desktop;

private:
    std::unique_ptr<ConverterModel> m_model;
    std::unique_ptr<QWidget> m_welcome;
    std::unique_ptr<QWidget> m_document;
};

namespace WindowTest {
/// Points the offscreen platform at a 1920 × 1080 screen unless another platform was chosen
/// (tst_gl_ tests run under xcb). Call before the application object is made.
void prepareScreen();
/// Installs the accessibility factories and turns animations off; call once the application
/// object exists.
void prepareApplication();
/// Saves a picture of the widget as <name>.png in the folder VELLUMAR_GRAB_DIR names, for
/// looking at a view by eye; does nothing when the variable is unset.
void grabForReview(QWidget &widget, const QString &name);
/// Saves a picture taken otherwise (what the screen shows) the same way.
void keepForReview(const QImage &picture, const QString &name);
} // namespace WindowTest

/// The main of a window test: the screen, the application, animations off, then the tests.
#define VELLUMAR_WINDOW_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        WindowTest::prepareScreen();                                                                         \
        QApplication app(argc, argv);                                                                        \
        WindowTest::prepareApplication();                                                                    \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
