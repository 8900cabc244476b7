/*
 * Shows an error as a rounded panel with a warning symbol, the message text and a button to
 * dismiss it. Once bound to a message center, the banner follows that object's error: each change
 * refreshes the text and shows or hides the panel. The button only passes the request on, so the
 * panel goes away when the center reports that its error has changed.
 */
#include "views/errorbanner.h"

#include "model/messagecenter.h"
#include "views/symbols.h"
#include "views/viewstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

// The labels and the button start without a parent; adding them to the row, which is installed on
// this widget, makes the banner their owner.
DismissibleErrorBanner::DismissibleErrorBanner(QWidget *parent)
    : QWidget(parent), m_symbol(new QLabel), m_message(new QLabel), m_dismiss(new QPushButton(tr("Dismiss")))
{
    setObjectName(u"errorBanner"_qs);
    Views::applyTextStyle(this, Views::TextStyle::callout);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    Views::setSymbol(m_symbol, u"exclamationmark.triangle.fill"_qs, Views::warningColor(),
                     Views::pixelSize(Views::TextStyle::callout) + 4);
    m_symbol->setAccessibleName(QString());
    m_symbol->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_symbol, 0, Qt::AlignTop);

    m_message->setObjectName(u"errorMessage"_qs);
    // A message holding markup, such as <b>, is shown as those characters, not rendered.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // As tall as its wrapped lines, never taller: the banner keeps its own height wherever it
    // stands, also in a column with nothing else to fill.
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_message, 1, Qt::AlignTop);

    m_dismiss->setObjectName(u"dismissError"_qs);
    m_dismiss->setAccessibleName(tr("Dismiss error"));
    m_dismiss->setAttribute(Qt::WA_MacSmallSize);
    Views::applyTextStyle(m_dismiss, Views::TextStyle::caption);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QPushButton::clicked, this, &DismissibleErrorBanner::dismissRequested);
}

void DismissibleErrorBanner::setMessage(const QString &message)
{
    if (m_message->text() != message)
        m_message->setText(message);
    m_message->setAccessibleName(message);
}

QString DismissibleErrorBanner::message() const
{
    return m_message->text();
}

// Call once per banner: a second call would add a second set of connections. The lambda holds the
// center by reference, and its connection ends when either object is destroyed.
void DismissibleErrorBanner::bind(Model::MessageCenter &messages)
{
    const auto show = [this, &messages] {
        const std::optional<QString> &error = messages.errorMessage();
        // Without an error the old text stays, so the banner does not go blank while it hides.
        if (error)
            setMessage(*error);
        Views::setShownAnimated(this, error.has_value());
    };
    // The signal covers later changes only; this call picks up an error already set before
    // binding.
    show();
    connect(&messages, &Model::MessageCenter::errorMessageChanged, this, show);
    connect(this, &DismissibleErrorBanner::dismissRequested, &messages, &Model::MessageCenter::dismissError);
}

void DismissibleErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Read from the palette at each paint, so a changed palette shows at the next repaint.
    painter.setBrush(Views::shadeColor(palette(), Views::Shade::quaternary));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
