/*
 * Runs a real FTP server as a python3 child process and collects Qt log messages for tests. Each
 * server script or module binds to port 0, so the system picks a free port, and the child's log
 * line naming that port is what ends the wait and fills m_port. LogCapture stands apart from that:
 * it swaps the process-wide message handler for one that appends to a shared list, and puts the
 * previous one back in the end.
 */
#include "ftpservice.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

FtpService::~FtpService()
{
    // Waiting after the kill lets the child end before m_process is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

namespace {
// pyftpdlib's own server with its throttled data channel, which also makes
// its pieces no larger than the rate.
const char *const kThrottledServer = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer
root, user, password, rate = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
class Data(ThrottledDTPHandler):
    write_limit = rate
class Handler(FTPHandler):
    dtp_handler = Data
Handler.authorizer = authorizer
config_logging()
FTPServer(("127.0.0.1", 0), Handler).serve_forever()
)";

// Prints the same announcement as pyftpdlib, so one wait serves both; the flush is needed because
// Python buffers output to a pipe. Accepted sockets stay in `held`, since Python would close a
// dropped one and the client would see a hang-up instead of silence.
const char *const kSilentServer = R"(
import socket
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print("starting FTP server on 127.0.0.1:%d" % listener.getsockname()[1], flush=True)
held = []
while True:
    held.append(listener.accept()[0])
)";
} // namespace

bool FtpService::startSilent()
{
    // Merged, so the announcement is found whether it comes on stdout or stderr.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kSilentServer)});
    return waitUntilListening();
}

bool FtpService::start(const QString &root, const QString &user, const QString &password, int bytesPerSecond)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    if (bytesPerSecond > 0)
        m_process.start(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kThrottledServer), root, user,
                                                             password, QString::number(bytesPerSecond)});
    else
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-d", root, "-u", user, "-P", password});
    return waitUntilListening();
}

bool FtpService::waitUntilListening()
{
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("python3 -m pyftpdlib (Debian python3-pyftpdlib) does not start");
        return false;
    }
    QByteArray log;
    static const QRegularExpression listening(QStringLiteral("starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch m;
    // Output can arrive in pieces, so the whole log so far is matched again after each read.
    while (!(m = listening.match(QString::fromUtf8(log))).hasMatch()) {
        // The 20 seconds bound each wait for new output, not the whole start.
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
    // The handler is a plain function pointer and cannot carry an object, hence one list for the
    // process; a new LogCapture empties it.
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
