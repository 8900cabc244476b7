/*
 * Serves one fixed HTTP answer on a loopback port picked by the system, whatever method or path is
 * asked for. Bytes are gathered per socket until the blank line that ends the headers; then the
 * request is counted and either answered or kept until releaseAnswers(). All of this is driven by
 * signals, so the event loop must run for a request to be served.
 */
#pragma once

// An update feed served on the loopback for tests.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

/// A feed server on the loopback: counts requests and answers each with the same document,
/// or holds the answer back until told.
class FeedServer : public QObject
{
public:
    explicit FeedServer(QByteArray body, int status = 200)
        : m_body(std::move(body))
        , m_status(status)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }

    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:%1/feed.json"_qs.arg(m_server.serverPort())); }
    [[nodiscard]] int requests() const { return m_requests; }
    void holdAnswers() { m_holding = true; }
    void releaseAnswers()
    {
        m_holding = false;
        // The list is emptied before the first answer is written.
        for (QTcpSocket *socket : std::exchange(m_held, {}))
            answer(socket);
    }

private:
    void serve(QTcpSocket *socket)
    {
        m_pending[socket] += socket->readAll();
        if (!m_pending[socket].contains("\r\n\r\n"))
            return;
        ++m_requests;
        if (m_holding)
            m_held.append(socket);
        else
            answer(socket);
    }
    void answer(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        // Closes only after the written bytes have gone out.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    int m_status;
    int m_requests = 0;
    bool m_holding = false;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QTcpSocket *> m_held;
};
