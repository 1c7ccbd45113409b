#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QString>

// A real FTP server on 127.0.0.1 (Debian python3-pyftpdlib) serving `root`
// to one user, for the update client's FTP path. Stopped with the object.
class FtpService
{
public:
    ~FtpService();
    // Starts it and waits until it listens; false with the reason in error().
    // With `bytesPerSecond` it sends files no faster than that, in small pieces.
    bool start(const QString &root, const QString &user, const QString &password, int bytesPerSecond = 0);
    // A service that takes every connection and then never says a word, not
    // even its greeting.
    bool startSilent();
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

private:
    bool waitUntilListening();

    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// Every message of every category while it lives, as the program's log
// handler would get them.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    static QStringList lines();

private:
    QtMessageHandler m_previous = nullptr;
};
