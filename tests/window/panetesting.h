#pragma once

// What the export pane tests share: a model whose library discovery looks in the Videos folder
// of a temporary home, and a look into a pop-up menu while it is open.

#include "modelfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace PaneTesting {

/// A temporary home folder (HOME points at it while this lives) with a Videos folder that the
/// model's library discovery searches.
class TemporaryHome
{
public:
    TemporaryHome() : m_oldHome(qgetenv("HOME"))
    {
        QDir(m_home.path()).mkpath(QStringLiteral("Videos"));
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    ~TemporaryHome() { qputenv("HOME", m_oldHome); }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    [[nodiscard]] QString path(const QString &name) const { return m_home.filePath(name); }

    /// Makes a library folder with one folder per event, each marked as an event.
    [[nodiscard]] bool makeLibrary(const QString &name, const QStringList &events = {}) const
    {
        const QString library = path(name);
        if (!QDir().mkpath(library))
            return false;
        for (const QString &event : events) {
            if (!QDir().mkpath(library + u'/' + event))
                return false;
            QFile marker(library + u'/' + event + QStringLiteral("/CurrentVersion.fcpevent"));
            if (!marker.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }

    /// A model that discovers libraries in Videos, once its launch discovery has finished.
    [[nodiscard]] std::unique_ptr<ConverterModel> makeModel(ModelFixture &fixture) const
    {
        Model::ModelInputs inputs = fixture.inputs();
        inputs.discoveryRoots = {path(QStringLiteral("Videos"))};
        auto model = std::make_unique<ConverterModel>(inputs, fixture.seams());
        if (!QTest::qWaitFor([&] { return !model->jobs().isRunning(Model::JobKind::libraryDiscovery); }))
            return nullptr;
        return model;
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

/// Opens the button's menu as a click does, hands it to `inside` while it is shown, then closes
/// it unless `inside` triggered an item. False when no menu came up.
inline bool whileMenuOpen(QToolButton *button, const std::function<void(QMenu *)> &inside)
{
    bool seen = false;
    QTimer::singleShot(0, button, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen = true;
        inside(menu);
        if (menu->isVisible())
            menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
}

/// The texts of a menu's items, a separator as "-".
inline QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace PaneTesting
