/*
 * Keeps a strip with a title, a progress bar and a Cancel button in step with the background read
 * of the import settings. Changes of state or name go through showRead(), which also decides
 * whether the strip is visible, while progress moves the bar alone. Cancel and Escape both end in
 * cancelFileRead(); neither hides the strip itself, which waits for the settings to report that
 * the read has stopped.
 */
#include "views/filereadbar.h"

#include "model/importsettings.h"
#include "views/viewstyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace Views {

namespace {
// Progress is a fraction of one scaled to whole steps: 0.375 becomes 375.
constexpr int barSteps = 1000;
} // namespace

FileReadBar::FileReadBar(Model::ImportSettings &imports, QWidget *parent)
    : QWidget(parent), m_imports(imports), m_title(new QLabel), m_bar(new QProgressBar), m_cancel(new QPushButton(tr("Cancel")))
{
    setObjectName(u"fileReadBar"_qs);
    applyTextStyle(this, TextStyle::callout);
    // The file's name on a line of its own: a long one is cut at the end, never the bar.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    m_title->setObjectName(u"fileReadTitle"_qs);
    m_title->setTextFormat(Qt::PlainText);
    // Drops the label's width hint, so that a long name cannot push the window wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_title);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    column->addLayout(row);

    m_bar->setObjectName(u"fileReadProgress"_qs);
    m_bar->setAccessibleName(tr("Reading progress"));
    m_bar->setRange(0, barSteps);
    m_bar->setTextVisible(false);
    row->addWidget(m_bar, 1);

    m_cancel->setObjectName(u"cancelFileRead"_qs);
    m_cancel->setAccessibleName(tr("Cancel reading"));
    m_cancel->setToolTip(tr("Stop reading the file (Esc); the open review stays as it is"));
    row->addWidget(m_cancel);

    connect(m_cancel, &QPushButton::clicked, &imports, &Model::ImportSettings::cancelFileRead);
    connect(&imports, &Model::ImportSettings::isReadingFileChanged, this, [this] { showRead(m_imports.isReadingFile()); });
    connect(&imports, &Model::ImportSettings::readingFileNameChanged, this,
            [this] { showRead(m_imports.isReadingFile()); });
    connect(&imports, &Model::ImportSettings::fileReadProgressChanged, this,
            [this] { m_bar->setValue(int(m_imports.fileReadProgress() * barSteps)); });
    // A read may already be running, and its start signal would have gone out before the
    // connections above.
    showRead(imports.isReadingFile());
    // Escape reaches the shortcuts of the window before any widget: only the application
    // sees it in time to take it over.
    qApp->installEventFilter(this);
}

void FileReadBar::showRead(bool reading)
{
    m_title->setText(tr("Reading %1…").arg(m_imports.readingFileName()));
    m_title->setAccessibleName(m_title->text());
    m_bar->setValue(int(m_imports.fileReadProgress() * barSteps));
    setVisible(reading);
}

bool FileReadBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The events of the whole application pass here, so the cheap test comes first and other types
    // go on untouched.
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !isVisible())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *target = qobject_cast<QWidget *>(watched);
    // Key presses also reach the QWindow, for which the cast gives null. Escape with a modifier,
    // or in another window, keeps its usual meaning.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !target
        || target->window() != window()) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key press of its own, so the window's Escape action does not close it.
        event->accept();
        return true;
    }
    // The key press after the accepted override ends here, so the focused widget does not act on
    // it too.
    m_imports.cancelFileRead();
    return true;
}

void FileReadBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadeColor(palette(), Shade::quaternary));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace Views
