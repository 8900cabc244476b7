#pragma once

// What the window and application tests share: a review opened on the CSV fixture, an
// unsaved edit, the save that the windows call, and the question they ask.

#include "model/commentediting.h"
#include "modelfixture.h"
#include "model/convertermodel.h"
#include "window/documentwindow.h"
#include "window/savequestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>

namespace WindowTesting {

inline QString csvFixture()
{
    return QStringLiteral(VELLUMAR_SOURCE_DIR "/tests/model/data/review.csv");
}

/// Opens the CSV fixture; the review has no unsaved changes.
inline void openReview(ConverterModel &model)
{
    model.open({csvFixture()});
}

/// One comment toggled: the review has unsaved changes.
inline void editReview(ConverterModel &model)
{
    model.editing().toggleCompleted(model.editing().visibleComments().constFirst());
}

/// The document save as the windows see it: the model's own save (the save dialog when there
/// is no document file yet). Reports once.
inline void saveReview(ConverterModel &model, std::function<void(bool)> done)
{
    model.save(std::move(done));
}

/// A Document window on the model that saves through the model, shown and exposed; null when
/// it does not come up.
inline std::unique_ptr<Window::DocumentWindow> showDocumentWindow(ConverterModel &model,
                                                                  Window::TabSizingMemory &memory)
{
    auto window = std::make_unique<Window::DocumentWindow>(
        model, [&model](std::function<void(bool)> done) { saveReview(model, std::move(done)); }, memory);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

/// The save question shown on (or, without a window, over) the application, if one is up.
inline QMessageBox *saveQuestion()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        for (auto *box : window->findChildren<QMessageBox *>(QStringLiteral("saveQuestion")))
            if (box->isVisible())
                return box;
        if (auto *box = qobject_cast<QMessageBox *>(window);
            box && box->objectName() == QLatin1String("saveQuestion") && box->isVisible())
            return box;
    }
    return nullptr;
}

/// Clicks the question's button with this text; false when there is none.
inline bool answer(QMessageBox *box, const QString &text)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        if (button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

/// Answers a save question: the button with this text, or Escape when `button` is empty; after
/// Save, the save dialog with `saveTo` (relative to `folder`), or Cancel when `saveTo` is empty.
/// False when the question, or the save dialog after Save, does not behave.
inline bool answerSaveQuestion(QMessageBox *box, const QString &button, ScriptedDialogs &dialogs,
                               const QString &saveTo, const QDir &folder)
{
    if (button.isEmpty())
        QTest::keyClick(box, Qt::Key_Escape);
    else if (!answer(box, button))
        return false;
    if (!QTest::qWaitFor([] { return saveQuestion() == nullptr; }))
        return false;
    if (button != QLatin1String("Save"))
        return true;
    if (!QTest::qWaitFor([&dialogs] { return dialogs.openSaves() == 1; }))
        return false;
    return dialogs.answerSave(saveTo.isEmpty() ? std::nullopt : std::optional(folder.absoluteFilePath(saveTo)));
}

} // namespace WindowTesting
