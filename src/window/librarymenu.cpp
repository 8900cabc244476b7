#include "window/librarymenu.h"

#include "views/dialogrules.h"
#include "model/librarylookup.h"
#include "model/modeltypes.h"
#include "views/symbols.h"
#include "views/viewstyle.h"
#include "window/elidinglabel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

namespace Window {

namespace {

constexpr int labelSpacing = 6;
constexpr int paddingX = 8;
constexpr int paddingY = 3;
/// The label never grows past the control column.
constexpr int widestLabel = 240;

} // namespace

LibraryMenu::LibraryMenu(Model::LibraryLookup &library, PickerRequest askForPicker, QWidget *parent)
    : QToolButton(parent),
      m_library(library),
      m_askForPicker(std::move(askForPicker)),
      m_menu(new QMenu(this)),
      m_busy(new QProgressBar(this)),
      m_symbol(new QLabel(this)),
      m_name(new ElidingLabel(Qt::ElideRight, this))
{
    setObjectName(QStringLiteral("libraryMenu"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMenu(m_menu);
    setMaximumWidth(widestLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_menu->setObjectName(QStringLiteral("libraryMenuItems"));
    connect(m_menu, &QMenu::aboutToShow, this, &LibraryMenu::rebuildMenu);

    // The label is drawn by child widgets laid over the button; clicks pass through them.
    auto *row = new QHBoxLayout(this);
    const int indicator = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    row->setContentsMargins(paddingX, paddingY, paddingX + indicator, paddingY);
    row->setSpacing(labelSpacing);
    m_busy->setObjectName(QStringLiteral("libraryScanBusy"));
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(24, 6);
    m_busy->setAccessibleName(tr("Scanning the library"));
    m_symbol->setObjectName(QStringLiteral("librarySymbol"));
    m_name->setObjectName(QStringLiteral("libraryName"));
    for (QWidget *part : {static_cast<QWidget *>(m_busy), static_cast<QWidget *>(m_symbol),
                          static_cast<QWidget *>(m_name)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    row->setStretch(2, 1);

    for (auto signal : {&Model::LibraryLookup::libraryNameChanged, &Model::LibraryLookup::libraryLocationChanged,
                        &Model::LibraryLookup::isScanningLibraryChanged})
        connect(&m_library, signal, this, &LibraryMenu::syncLabel);
    syncLabel();
}

QString LibraryMenu::itemTitle(const QString &library, const QString &home)
{
    const QFileInfo info(library);
    QString folder = QDir::cleanPath(info.absolutePath());
    const QString homeFolder = QDir::cleanPath(home);
    // Only a whole leading folder is abbreviated: "/home/anna2" is not below "/home/anna".
    if (!homeFolder.isEmpty() && homeFolder != u'/') {
        if (folder == homeFolder)
            folder = QStringLiteral("~");
        else if (folder.startsWith(homeFolder + u'/'))
            folder = u'~' + folder.sliced(homeFolder.size());
    }
    // The name without its last extension, as the model names the chosen library.
    QString name = info.fileName();
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    return name + QStringLiteral(" — ") + folder;
}

QSize LibraryMenu::sizeHint() const
{
    QSize content = layout()->sizeHint();
    return {qMin(content.width(), widestLabel), qMax(content.height(), 24)};
}

QSize LibraryMenu::minimumSizeHint() const
{
    return {layout()->minimumSize().width(), sizeHint().height()};
}

void LibraryMenu::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // A pop-up button: the arrow stands in the room the layout keeps free at the trailing end.
    QStyleOption arrow;
    arrow.initFrom(this);
    const int side = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    arrow.rect = QRect(width() - paddingX / 2 - side, (height() - side) / 2, side, side);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void LibraryMenu::rebuildMenu()
{
    m_menu->clear();
    const QStringList libraries = m_library.discoveredLibraries();
    for (const QString &library : libraries) {
        QAction *item = m_menu->addAction(Views::plainMenuText(itemTitle(library)));
        Views::setSymbol(item, QStringLiteral("square.grid.2x2"));
        item->setData(library);
        connect(item, &QAction::triggered, &m_library, [this, library] { m_library.chooseLibrary(library); });
    }
    if (!libraries.isEmpty())
        m_menu->addSeparator();
    connect(m_menu->addAction(tr("Search a Folder…")), &QAction::triggered, this,
            [this] { m_askForPicker(Model::FilePickerKind::referenceFolder); });
    connect(m_menu->addAction(tr("Other…")), &QAction::triggered, this,
            [this] { m_askForPicker(Model::FilePickerKind::library); });
}

void LibraryMenu::syncLabel()
{
    m_busy->setVisible(m_library.isScanningLibrary());
    const std::optional<QString> name = m_library.libraryName();
    QPalette palette = this->palette();
    if (name) {
        Views::setSymbol(m_symbol, QStringLiteral("square.grid.2x2"), palette.color(QPalette::ButtonText));
        m_name->setText(*name);
        setAccessibleName(tr("Library: %1").arg(*name));
    } else {
        Views::setSymbol(m_symbol, QStringLiteral("exclamationmark.triangle.fill"), Views::warningColor());
        palette.setColor(QPalette::WindowText, Views::warningColor());
        m_name->setText(tr("Choose a Library…"));
        setAccessibleName(tr("Choose a library"));
    }
    m_name->setPalette(palette);
    updateGeometry();
}

} // namespace Window
