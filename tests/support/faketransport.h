#pragma once
#include "device/transport.h"

// An in-memory byte link: records what the link writes, and lets a test feed
// answer bytes as if they came from the tracker.
class FakeTransport : public Transport
{
    Q_OBJECT
public:
    using Transport::Transport;

    void setName(const QString &name) override { m_name = name; }
    QString name() const override { return m_name; }
    bool open() override
    {
        ++opens;
        m_open = openOk;
        return m_open;
    }
    void close() override { m_open = false; }
    bool isRemote() const override { return remote; }
    // Posing as a server link, "PING" is the server's notice of a new session.
    bool takeNotice(const QString &answer) override
    {
        if (!remote || answer != QLatin1String("PING\r\n"))
            return false;
        emit readRequested();
        return true;
    }
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray &data) override
    {
        if (failWrites)
            return -1;
        written += data;
        return data.size();
    }
    QByteArray readAll() override
    {
        const QByteArray b = m_in;
        m_in.clear();
        return b;
    }

    void feed(const QByteArray &bytes)
    {
        m_in += bytes;
        emit readyRead();
    }
    void fail(Error e) { emit errorOccurred(e, QStringLiteral("simulated")); }
    QStringList writtenLines() const
    {
        QStringList lines = QString::fromUtf8(written).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QByteArray written;
    bool openOk = true;
    bool failWrites = false;
    bool remote = false;     // poses as a link through the configuration server
    int opens = 0;

private:
    QString m_name;
    QByteArray m_in;
    bool m_open = false;
};
