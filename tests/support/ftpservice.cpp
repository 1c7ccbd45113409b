#include "ftpservice.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

FtpService::~FtpService()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool FtpService::start(const QString &root, const QString &user, const QString &password)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-d", root, "-u", user, "-P", password});
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("python3 -m pyftpdlib (Debian python3-pyftpdlib) does not start");
        return false;
    }
    QByteArray log;
    static const QRegularExpression listening(QStringLiteral("starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch m;
    while (!(m = listening.match(QString::fromUtf8(log))).hasMatch()) {
        if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(20000)) {
            m_error = QString::fromUtf8(log);
            return false;
        }
        log += m_process.readAll();
    }
    m_port = quint16(m.captured(1).toUInt());
    return true;
}

namespace {
QStringList &captured()
{
    static QStringList all;
    return all;
}
} // namespace

LogCapture::LogCapture()
{
    captured().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    m_previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { captured() << text; });
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines()
{
    return captured();
}
