#include "window/noticesbar.h"

#include "model/messagecenter.h"
#include "views/symbols.h"
#include "views/viewstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Window {

namespace {
constexpr std::chrono::milliseconds defaultSuccessInterval{5000};
// The window margin of 20 plus the bar's own 20.
constexpr int sideMargin = 40;
constexpr int endMargin = 12;

QLabel *secondaryLabel(Views::TextStyle style)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    Views::applyTextStyle(label, style);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Views::shadeColor(palette, Views::Shade::secondary));
    label->setPalette(palette);
    return label;
}

/// A symbol beside a wrapping text.
QWidget *symbolLine(const QString &symbol, QLabel *text)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel;
    Views::setSymbol(icon, symbol, text->palette().color(QPalette::WindowText));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return line;
}
} // namespace

NoticesBar::NoticesBar(Model::MessageCenter &messages, QWidget *parent) : QWidget(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("noticesBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, endMargin, sideMargin, endMargin);
    row->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    row->addLayout(column, 1);

    m_successText = secondaryLabel(Views::TextStyle::callout);
    m_successText->setObjectName(QStringLiteral("successNotice"));
    m_success = symbolLine(QStringLiteral("checkmark.circle.fill"), m_successText);
    column->addWidget(m_success);

    m_warnings = new QWidget;
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warningLines = new QVBoxLayout(m_warnings);
    m_warningLines->setContentsMargins(0, 0, 0, 0);
    m_warningLines->setSpacing(4);
    column->addWidget(m_warnings);

    m_status = secondaryLabel(Views::TextStyle::caption);
    m_status->setObjectName(QStringLiteral("statusMessage"));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignTop);
    column->addWidget(m_status);

    m_dismiss = new QPushButton(tr("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("dismissNotices"));
    m_dismiss->setAccessibleName(tr("Dismiss notices"));
    Views::applyTextStyle(m_dismiss, Views::TextStyle::subheadline);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QPushButton::clicked, &m_messages, &Model::MessageCenter::dismissAllWarnings);

    m_successTimer = new QTimer(this);
    m_successTimer->setSingleShot(true);
    m_successTimer->setInterval(defaultSuccessInterval);
    connect(m_successTimer, &QTimer::timeout, this, [this] {
        if (m_timedNotice)
            m_messages.dismissSuccessNotice(*m_timedNotice);
    });

    connect(&m_messages, &Model::MessageCenter::successNoticeChanged, this, [this] { sync(); });
    connect(&m_messages, &Model::MessageCenter::visibleWarningsChanged, this, [this] { sync(); });
    connect(&m_messages, &Model::MessageCenter::statusMessageChanged, this, [this] { sync(); });
    sync();
}

void NoticesBar::setSuccessInterval(std::chrono::milliseconds interval)
{
    m_successTimer->setInterval(interval);
}

bool NoticesBar::hasNotices(const Model::MessageCenter &messages)
{
    return !messages.visibleWarnings().isEmpty() || messages.statusMessage() || messages.successNotice();
}

void NoticesBar::syncSuccess()
{
    const std::optional<Model::SuccessNotice> &notice = m_messages.successNotice();
    m_success->setVisible(notice.has_value());
    if (!notice) {
        m_successTimer->stop();
        m_timedNotice.reset();
        return;
    }
    m_successText->setText(notice->message);
    // Each new notice gets its own full interval; the same notice keeps its running timer.
    if (m_timedNotice != notice->id) {
        m_timedNotice = notice->id;
        m_successTimer->start();
    }
}

void NoticesBar::sync()
{
    syncSuccess();

    const QStringList warnings = m_messages.visibleWarnings();
    // As many lines as before keep their widgets and take the new texts: a keystroke in a
    // reading setting changes a warning's number, and a line made anew draws its symbol anew.
    if (warnings.size() != m_warningTexts.size()) {
        while (QLayoutItem *item = m_warningLines->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_warningTexts.clear();
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            QLabel *text = secondaryLabel(Views::TextStyle::callout);
            m_warningTexts.append(text);
            QWidget *line = symbolLine(QStringLiteral("info.circle"), text);
            m_warningLines->addWidget(line);
            // Shown now, not on a later turn, so the bar is complete when the model's change is.
            line->show();
        }
    }
    for (qsizetype i = 0; i < warnings.size(); ++i)
        m_warningTexts[i]->setText(warnings[i]);
    m_warnings->setVisible(!warnings.isEmpty());

    const std::optional<QString> &status = m_messages.statusMessage();
    m_status->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());

    m_dismiss->setVisible(!warnings.isEmpty() || status.has_value());
    Views::setShownAnimated(this, hasNotices(m_messages));
}

void NoticesBar::paintEvent(QPaintEvent *)
{
    // The bar's own material: the window colour, set off from the area above by a hairline.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    painter.setPen(Views::shadeColor(palette(), Views::Shade::quaternary));
    painter.drawLine(rect().topLeft(), rect().topRight());
}

} // namespace Window
