#include "simulatedtracker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

SimulatedTracker::SimulatedTracker(QObject *parent)
    : QObject(parent)
{
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pumpTimer, &QTimer::timeout, this, &SimulatedTracker::pump);
    m_lineClock.start();
    // A millisecond timer would be up to a millisecond late per answer (a tenth of
    // a short exchange); a timerfd wakes at the nanosecond the next byte is due.
    m_paceFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_paceFd >= 0) {
        m_paceNotifier = new QSocketNotifier(m_paceFd, QSocketNotifier::Read, this);
        connect(m_paceNotifier, &QSocketNotifier::activated, this, [this] {
            quint64 expirations = 0;
            while (::read(m_paceFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            pump();
        });
    }
    m_model.setParameter(QStringLiteral("serial"), QStringLiteral("AVL00012345"));
    // Answers from the start; loadProfile picks another firmware.
    loadProfile(QStringLiteral("fw500_2"));
}

SimulatedTracker::~SimulatedTracker()
{
    closeFds();
    delete m_paceNotifier;
    if (m_paceFd >= 0)
        ::close(m_paceFd);
}

namespace {

const int maxLineBytes = 1 << 20;

// QSerialPort (like other serial programs) locks a port with a UUCP lock file
// "LCK..pts_N" holding the owner's pid. A client that still holds the lock of
// a pseudo-terminal that has since been closed would make a new pair under the
// same number unusable, so such numbers are passed over.
bool lockedByLiveProcess(const QString &path)
{
    QString name = path;
    name.remove(QStringLiteral("/dev/"));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList dirs = { QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                               QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
                               QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                               QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                               QDir::tempPath() };
    for (const QString &dir : dirs) {
        QFile lock(dir + QStringLiteral("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const qint64 pid = lock.readLine().trimmed().toLongLong();
        if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

bool openPair(int *masterFd, int *slaveFd, QString *path, QString *error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = QStringLiteral("posix_openpt failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const char *name = nullptr;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !(name = ::ptsname(master))) {
        *error = QStringLiteral("pseudo-terminal set-up failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(master);
        return false;
    }
    *path = QString::fromLocal8Bit(name);
    // Holding the slave open keeps the pair alive while a client closes and
    // reopens the port; without it the master would read EIO in between.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(*path, QString::fromLocal8Bit(strerror(errno)));
        ::close(master);
        return false;
    }
    termios tio;
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    *masterFd = master;
    *slaveFd = slave;
    return true;
}

} // namespace

bool SimulatedTracker::start()
{
    if (m_masterFd >= 0)
        return true;
    m_lastError.clear();
    int master = -1, slave = -1;
    QString path;
    QList<int> passedOver; // kept open until a good pair is found, so it is not handed out again
    bool ok = false;
    for (int attempt = 0; attempt < 32; ++attempt) {
        if (!openPair(&master, &slave, &path, &m_lastError))
            break;
        if (!lockedByLiveProcess(path)) {
            ok = true;
            break;
        }
        passedOver << master << slave;
    }
    for (int fd : qAsConst(passedOver))
        ::close(fd);
    if (!ok) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("every pseudo-terminal tried is locked by another program");
        return false;
    }

    m_masterFd = master;
    m_slaveFd = slave;
    m_portName = path;
    // A tracker that comes up (again) has no session and no file-system session.
    m_loggedIn = false;
    m_model.fileSystem().setLoggedIn(false);
    m_inBuffer.clear();
    m_outBuffer.clear();
    if (!m_stablePath.isEmpty()) {
        QFile::remove(m_stablePath);
        if (!QFile::link(m_portName, m_stablePath)) {
            m_lastError = QStringLiteral("cannot link %1 to %2").arg(m_stablePath, m_portName);
            ::close(master);
            ::close(slave);
            m_masterFd = m_slaveFd = -1;
            return false;
        }
    }
    m_readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimulatedTracker::onMasterReadable);
    m_writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimulatedTracker::flushOut);
    return true;
}

void SimulatedTracker::stop()
{
    closeFds();
}

void SimulatedTracker::closeFds()
{
    if (!m_stablePath.isEmpty())
        QFile::remove(m_stablePath);
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_masterFd >= 0)
        ::close(m_masterFd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_masterFd = -1;
    m_slaveFd = -1;
    m_jobs.clear();
    m_jobStarted = false;
    if (m_pumpTimer)
        m_pumpTimer->stop();
    armPaceTimer(0);
    m_outBuffer.clear();
    m_inBuffer.clear();
}

bool SimulatedTracker::loadProfile(const QString &name)
{
    const QString serial = serialNumber();
    QString error;
    if (!m_model.load(name, &error)) {
        m_lastError = error;
        qWarning().noquote() << "Simulated tracker:" << error;
        return false;
    }
    m_model.setParameter(QStringLiteral("serial"), serial);
    return true;
}

void SimulatedTracker::addAnswer(const QString &commandRegex, const QString &answer)
{
    m_model.prependRule(commandRegex, answer);
}

void SimulatedTracker::setLateAnswer(const QString &commandRegex, int delayMs, int gapMs)
{
    m_late = LateAnswer();
    m_late.pattern = commandRegex;
    m_late.delayMs = qMax(0, delayMs);
    m_late.gapMs = qMax(0, gapMs);
}

void SimulatedTracker::sendUnsolicited(const QString &line)
{
    Job job;
    job.bytes = line.toUtf8() + "\r\n";
    job.paced = m_mode == Mode::Paced;
    if (job.paced)
        job.readyNs = m_lineClock.nsecsElapsed();
    enqueue(job);
}

void SimulatedTracker::hangUp()
{
    if (m_slaveFd < 0)
        return;
    // The hang-up cuts off every fd open on the slave, the client's and ours; a
    // fresh one, opened before the old one is closed, keeps the pair alive.
    ::ioctl(m_slaveFd, TIOCVHANGUP);
    const int fresh = ::open(m_portName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fresh < 0) {
        // Without a slave the master only reports hang-ups: treat it as a dropped line.
        dropLine();
        return;
    }
    ::close(m_slaveFd);
    m_slaveFd = fresh;
    m_jobs.clear();
    m_jobStarted = false;
    m_pumpTimer->stop();
    armPaceTimer(0);
    m_outBuffer.clear();
    m_inBuffer.clear();
    emit lineDropped();
}

void SimulatedTracker::beginRestart()
{
    if (m_masterFd < 0 || m_restarting)
        return;
    // The restart follows the answer: it is out and the client has read it
    // (nothing left in the slave's input queue), or a client that does not
    // read for a long while is not waited for.
    int unread = 0;
    if (m_slaveFd >= 0)
        ::ioctl(m_slaveFd, FIONREAD, &unread);
    if ((!m_jobs.isEmpty() || !m_outBuffer.isEmpty() || unread > 0) && ++m_restartWaits < 5000) {
        QTimer::singleShot(1, this, &SimulatedTracker::beginRestart);
        return;
    }
    m_restartWaits = 0;
    m_restarting = true;
    if (m_restart == Restart::PortGoesAway) {
        closeFds();
        emit lineDropped();
    }
    // PortStays: the node stays and the tracker is deaf until it is up.
    QTimer::singleShot(m_restartDownMs, this, &SimulatedTracker::endRestart);
}

void SimulatedTracker::endRestart()
{
    if (!m_restarting)
        return;
    if (m_masterFd < 0 && !start()) {
        qWarning().noquote() << "Simulated tracker: no port after the restart:" << m_lastError;
        return;
    }
    m_restarting = false;
    m_loggedIn = false;
    m_model.fileSystem().setLoggedIn(false);
    emit restarted();
}

void SimulatedTracker::dropLine()
{
    if (m_masterFd < 0)
        return;
    closeFds();
    emit lineDropped();
}

QByteArray SimulatedTracker::garble(const QByteArray &bytes)
{
    QByteArray out = bytes;
    for (int i = 0; i < out.size(); ++i) {
        const uchar b = uchar(out.at(i));
        if (b == '\r' || b == '\n')
            continue;
        // A fixed printable substitute that is never the original byte.
        char c = char('!' + (b * 7 + i * 13) % 94);
        if (c == char(b))
            c = c == '~' ? '!' : char(c + 1);
        out[i] = c;
    }
    return out;
}

void SimulatedTracker::onMasterReadable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_masterFd, buf, sizeof buf);
        if (n > 0) {
            m_inBuffer.append(buf, int(n));
            if (m_inBuffer.size() > maxLineBytes && m_inBuffer.indexOf('\r') < 0 && m_inBuffer.indexOf('\n') < 0) {
                // A client that never ends its line must not grow the buffer without bound.
                qWarning() << "Simulated tracker: dropped" << m_inBuffer.size() << "bytes without a line end";
                m_inBuffer.clear();
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read; EIO would mean no slave, which the held fd prevents
    }
    // Everything just read arrived now: a paced answer is timed from here.
    const qint64 arrivedNs = m_lineClock.nsecsElapsed();
    for (;;) {
        int end = -1;
        for (int i = 0; i < m_inBuffer.size(); ++i) {
            if (m_inBuffer.at(i) == '\r' || m_inBuffer.at(i) == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0)
            break;
        const QByteArray line = m_inBuffer.left(end);
        // A CR LF pair ends one line: both bytes were on the wire before the answer.
        const int consumed = end + 1
            + (m_inBuffer.at(end) == '\r' && end + 1 < m_inBuffer.size() && m_inBuffer.at(end + 1) == '\n' ? 1 : 0);
        m_inBuffer.remove(0, consumed);
        if (!line.isEmpty())
            handleLine(line, consumed, arrivedNs);
        if (m_masterFd < 0)
            return; // the line was dropped while handling
    }
}

void SimulatedTracker::handleLine(const QByteArray &line, int wireBytes, qint64 arrivedNs)
{
    const QString command = QString::fromUtf8(line);
    m_received.append(command);
    emit commandReceived(command);
    if (m_masterFd < 0)
        return;

    if (m_mode == Mode::Dropped) {
        dropLine();
        return;
    }
    // A lost command never reached the tracker: no echo, no answer, no effect.
    if (m_mode != Mode::Silent && !m_restarting && takeFault(Fault::Lose, command))
        return;
    if (m_echo || (m_mode != Mode::Silent && !m_restarting && takeFault(Fault::Echo, command))) {
        Job echo;
        echo.bytes = line + "\r\n";
        enqueue(echo);
    }
    if (m_mode == Mode::Silent || m_restarting)
        return;

    static const QRegularExpression login(QStringLiteral("^(USB|REMOTE) "));
    const bool isLogin = login.match(command).hasMatch();
    QString answer;
    // A busy tracker's "ERR": the command takes no effect.
    if (takeFault(Fault::Err, command))
        answer = QStringLiteral("ERR");
    else if (m_sessionLogin && !m_loggedIn && !isLogin && command.compare(QLatin1String("WHO"), Qt::CaseInsensitive) != 0)
        answer = QStringLiteral("Access denied!");
    else
        answer = m_model.answer(command);
    if (isLogin && answer == QLatin1String("PASS OK"))
        m_loggedIn = true;
    if (answer.isEmpty())
        return;
    static const QRegularExpression restartCommand(QStringLiteral("^(RELOAD|RESET)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (m_restart != Restart::None && restartCommand.match(command).hasMatch()
        && answer.contains(QLatin1String("Reloading"), Qt::CaseInsensitive)) {
        // The answer goes out first; the restart follows once the line is quiet.
        QTimer::singleShot(0, this, &SimulatedTracker::beginRestart);
    }
    if (takeFault(Fault::DropAnswer, command))
        return;
    const bool reboot = takeFault(Fault::Reboot, command) != nullptr;
    if (reboot) {
        answer += QStringLiteral("\nReloading...");
        QTimer::singleShot(0, this, &SimulatedTracker::beginRestart);
    }
    static const QRegularExpression chunkAnswer(QStringLiteral("^((?:RDFILE|WRFILE)=\\d+,)\\d+"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch chunk = chunkAnswer.match(answer);
    if (chunk.hasMatch() && takeFault(Fault::NoOffsetEcho, command))
        answer = answer.left(chunk.capturedEnd(1)) + QLatin1Char('0') + answer.mid(chunk.capturedEnd());

    if (takeFault(Fault::LeadingBlank, command))
        answer = QLatin1Char(' ') + QString(answer).replace(QLatin1Char('\n'), QStringLiteral("\n "));

    int latencyMs = m_latencyMs;
    if (m_latencyMaxMs > 0) {
        latencyMs = m_latencyMinMs + int(m_latencyRng.bounded(quint32(m_latencyMaxMs - m_latencyMinMs + 1)));
        m_latenciesDrawn.append(latencyMs);
    }
    answer = listingLines(command, answer);
    QList<Write> writes = answerWrites(command, answer, latencyMs, &latencyMs);
    if (m_mode == Mode::Garbled || takeFault(Fault::Garble, command)) {
        for (Write &w : writes)
            w.bytes = garble(w.bytes);
    }
    Job job;
    job.latencyMs = latencyMs;
    switch (m_mode) {
    case Mode::Paced:
        // The host's write reached us at once over the pseudo-terminal; on a real
        // line the command's bytes take their wire time before the tracker has it.
        job.paced = true;
        job.readyNs = wireDoneNs(arrivedNs, wireBytes) + qint64(latencyMs) * 1000000;
        job.latencyMs = 0;
        break;
    case Mode::Split:
        job.chunk = m_splitChunk;
        job.gapMs = m_splitGapMs;
        break;
    default:
        break;
    }
    QByteArray bytes = writes.first().bytes;
    if (!m_late.pattern.isEmpty()
        && QRegularExpression(QRegularExpression::anchoredPattern(m_late.pattern),
                              QRegularExpression::CaseInsensitiveOption)
               .match(command)
               .hasMatch()) {
        // Answers go in order: the held one blocks the queue, and the
        // re-send's is timed from when the held one has gone.
        const bool resend = m_late.held;
        const int gapMs = m_late.gapMs;
        if (resend)
            m_late = LateAnswer();
        else
            m_late.held = true;
        if (resend && gapMs == 0) {
            // In the same write as the held answer, so both arrive in one read.
            for (Job &queued : m_jobs) {
                if (queued.lateHeld && !(m_jobStarted && &queued == &m_jobs.head() && m_jobSent > 0)) {
                    for (const Write &w : qAsConst(writes))
                        queued.bytes += w.bytes;
                    emit answerSent(command, answer);
                    return;
                }
            }
        }
        const int extraMs = resend ? gapMs : m_late.delayMs;
        if (job.paced)
            job.readyNs += qint64(extraMs) * 1000000;
        else
            job.latencyMs += extraMs;
        job.lateHeld = !resend;
    }
    job.bytes = bytes;
    enqueue(job);
    for (int i = 1; i < writes.size(); ++i) {
        // The rest follows the write before it, each after its own gap.
        Job next = job;
        next.bytes = writes.at(i).bytes;
        next.lateHeld = false;
        next.latencyMs = job.paced ? 0 : writes.at(i).gapMs;
        next.readyNs = job.paced ? 0 : -1;
        next.gapNs = qint64(writes.at(i).gapMs) * 1000000;
        enqueue(next);
    }
    emit answerSent(command, answer);
}

QStringList SimulatedTracker::answerLines(const QString &answer, bool twoLines, const QString &breakBefore)
{
    QStringList lines = answer.split(QLatin1Char('\n'));
    if (twoLines && !breakBefore.isEmpty()) {
        QStringList broken;
        for (const QString &line : qAsConst(lines)) {
            const int at = line.indexOf(breakBefore);
            if (at <= 0) {
                broken << line;
                continue;
            }
            // The line end takes the place of a blank before the break.
            const QString left = line.left(at);
            broken << (left.endsWith(QLatin1Char(' ')) ? left.chopped(1) : left) << line.mid(at);
        }
        return broken;
    }
    if (twoLines && lines.size() == 1) {
        const QString &line = lines.first();
        for (QChar separator : {QLatin1Char(';'), QLatin1Char(' '), QLatin1Char(',')}) {
            // The separator nearest the middle that leaves text on both sides.
            int best = -1;
            for (int i = line.indexOf(separator); i >= 0 && i < line.size() - 1; i = line.indexOf(separator, i + 1)) {
                if (best < 0 || qAbs(i - line.size() / 2) < qAbs(best - line.size() / 2))
                    best = i;
            }
            if (best >= 0)
                return {line.left(best + 1), line.mid(best + 1)};
        }
    }
    return lines;
}

QString SimulatedTracker::listingLines(const QString &command, const QString &answer)
{
    if (!answer.startsWith(QLatin1String("RDDIR="), Qt::CaseInsensitive) || !answer.contains(QLatin1Char(';'))
        || !takeFault(Fault::ListingLines, command))
        return answer;
    const QStringList parts = answer.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString out = parts.value(0) + QLatin1Char(';');
    for (int i = 1; i < parts.size(); ++i)
        out += (i > 1 ? QStringLiteral("\n") : QString()) + parts.at(i) + QLatin1Char(';');
    return out;
}

namespace {

// A file command's debug line, as the firmware prints it when it starts.
QByteArray fileDebugLine(const QString &command)
{
    const int blank = command.indexOf(QLatin1Char(' '));
    const QString word = blank < 0 ? command : command.left(blank);
    QString arg = blank < 0 ? QString() : command.mid(blank + 1);
    QString tail = QStringLiteral(" start");
    if (word.compare(QLatin1String("RdFile"), Qt::CaseInsensitive) == 0) {
        tail = QStringLiteral(" from SD");
    } else if (word.compare(QLatin1String("WrFile"), Qt::CaseInsensitive) == 0) {
        arg = arg.section(QLatin1Char(';'), 0, 0);
        tail = QStringLiteral(" to SD");
    } else if (word.compare(QLatin1String("FsLogin"), Qt::CaseInsensitive) == 0) {
        arg.clear();   // the access code is not printed
    }
    return (QStringLiteral("[FS/D] ") + word + (arg.isEmpty() ? QString() : QLatin1Char(' ') + arg) + tail)
               .toUtf8()
        + "\r\n";
}

} // namespace

QList<SimulatedTracker::Write> SimulatedTracker::answerWrites(const QString &command, const QString &answer,
                                                              int latencyMs, int *leadMs)
{
    static const char *const notices[] = {"+CREG: 1", "RING", "+EVT: GPS fix lost"};
    static const char *const between[] = {"+CREG: 1,5",
                                          "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76",
                                          "[ALL/I] GPS: fix 3D"};
    // Lines before the answer go at their own time after the command, the
    // answer at its latency but never before them.
    QList<Write> before;
    int beforeMs = 0;
    if (const FaultRule *notice = takeFault(Fault::NoticeBefore, command)) {
        before.append({QByteArray(notices[m_noticesSent++ % 3]) + "\r\n", 0});
        beforeMs = notice->gapMs;
    }
    if (TrackerFileSystem::isFileCommand(command)) {
        if (const FaultRule *debug = takeFault(Fault::FileDebug, command)) {
            before.append({fileDebugLine(command), 0});
            beforeMs = qMax(beforeMs, debug->gapMs);
        }
    }
    QList<Write> pieces;   // each `gapMs` after the one before; 0: in its write
    const FaultRule *twoLines = takeFault(Fault::TwoLines, command);
    const FaultRule *inBetween = takeFault(Fault::LinesBetween, command);
    const QStringList lines = answerLines(answer, twoLines != nullptr, twoLines ? twoLines->breakBefore : QString());
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 && inBetween)
            pieces.append({QByteArray(between[m_betweenSent++ % 3]) + "\r\n", inBetween->gapMs});
        pieces.append({lines.at(i).toUtf8() + "\r\n",
                       i == 0 ? 0 : twoLines ? twoLines->gapMs : inBetween ? inBetween->gapMs : 0});
    }
    if (const FaultRule *twice = takeFault(Fault::AnswerTwice, command)) {
        QList<Write> again = pieces;
        again[0].gapMs = twice->gapMs;
        pieces += again;
    }
    if (const FaultRule *own = takeFault(Fault::Unsolicited, command)) {
        static const char *const ownLines[] = {"[ALL/I] GPS: fix 3D", "[ALL/I] SRV: keepalive sent",
                                               "GSM: registered"};
        pieces.append({QByteArray(ownLines[m_unsolicitedSent++ % 3]) + "\r\n", own->gapMs});
    }
    if (const FaultRule *after = takeFault(Fault::NoticeAfter, command))
        pieces.append({QByteArray(notices[m_noticesSent++ % 3]) + "\r\n", after->gapMs});
    *leadMs = latencyMs;
    if (!before.isEmpty()) {
        *leadMs = beforeMs;
        pieces[0].gapMs = qMax(0, latencyMs - beforeMs);
        pieces = before + pieces;
    }
    QList<Write> writes;
    for (const Write &piece : qAsConst(pieces)) {
        if (!writes.isEmpty() && piece.gapMs == 0)
            writes.last().bytes += piece.bytes;
        else
            writes.append({piece.bytes, writes.isEmpty() ? 0 : piece.gapMs});
    }
    return writes;
}

bool SimulatedTracker::armFault(const QString &spec)
{
    const int equals = spec.indexOf(QLatin1Char('='));
    const QStringList head = spec.left(equals < 0 ? spec.size() : equals).split(QLatin1Char(':'));
    Fault fault;
    bool timesOk = true, gapOk = true;
    const int times = head.size() > 1 ? head.at(1).toInt(&timesOk) : 1;
    const int gap = head.size() > 2 ? head.at(2).toInt(&gapOk) : 0;
    const QString breakBefore = head.mid(3).join(QLatin1Char(':'));
    if (!parseFault(head.at(0), &fault) || !timesOk || !gapOk || times < -1 || gap < 0
        || (head.size() > 3 && (fault != Fault::TwoLines || breakBefore.isEmpty())))
        return false;
    setFault(fault, equals < 0 ? QStringLiteral(".*") : spec.mid(equals + 1), times, gap, breakBefore);
    return true;
}

void SimulatedTracker::setFault(Fault fault, const QString &commandRegex, int times, int gapMs,
                                const QString &breakBefore)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        if (m_faults.at(i).fault == fault && m_faults.at(i).pattern == commandRegex)
            m_faults.removeAt(i--);
    }
    FaultRule rule{fault, commandRegex,
                   QRegularExpression(QRegularExpression::anchoredPattern(commandRegex),
                                      QRegularExpression::CaseInsensitiveOption),
                   times < 0 ? -1 : times, qMax(0, gapMs), breakBefore};
    if (!rule.re.isValid())
        qWarning().noquote() << "Simulated tracker: fault pattern" << commandRegex << rule.re.errorString();
    m_faults.append(rule);
}

int SimulatedTracker::faultRemaining(Fault fault, const QString &commandRegex) const
{
    for (const FaultRule &rule : m_faults) {
        if (rule.fault == fault && rule.pattern == commandRegex)
            return rule.remaining;
    }
    return 0;
}

const SimulatedTracker::FaultRule *SimulatedTracker::takeFault(Fault fault, const QString &command)
{
    for (FaultRule &rule : m_faults) {
        if (rule.fault != fault || rule.remaining == 0 || !rule.re.match(command).hasMatch())
            continue;
        if (rule.remaining > 0)
            --rule.remaining;
        return &rule;
    }
    return nullptr;
}

bool SimulatedTracker::parseFault(const QString &name, Fault *fault)
{
    static const QMap<QString, Fault> names = {
        {QStringLiteral("twice"), Fault::AnswerTwice},
        {QStringLiteral("two-lines"), Fault::TwoLines},
        {QStringLiteral("lose"), Fault::Lose},
        {QStringLiteral("no-offset-echo"), Fault::NoOffsetEcho},
        {QStringLiteral("drop-answer"), Fault::DropAnswer},
        {QStringLiteral("reboot"), Fault::Reboot},
        {QStringLiteral("unsolicited"), Fault::Unsolicited},
        {QStringLiteral("echo"), Fault::Echo},
        {QStringLiteral("leading-blank"), Fault::LeadingBlank},
        {QStringLiteral("listing-lines"), Fault::ListingLines},
        {QStringLiteral("notice-before"), Fault::NoticeBefore},
        {QStringLiteral("notice-after"), Fault::NoticeAfter},
        {QStringLiteral("fs-debug"), Fault::FileDebug},
        {QStringLiteral("lines-between"), Fault::LinesBetween},
        {QStringLiteral("err"), Fault::Err},
        {QStringLiteral("garble"), Fault::Garble},
    };
    if (!names.contains(name.toLower()))
        return false;
    *fault = names.value(name.toLower());
    return true;
}

void SimulatedTracker::setLatencyRange(int minMs, int maxMs, quint32 seed)
{
    m_latencyMinMs = qMax(0, qMin(minMs, maxMs));
    m_latencyMaxMs = qMax(0, qMax(minMs, maxMs));
    m_latencyRng.seed(seed);
    m_latenciesDrawn.clear();
}

void SimulatedTracker::enqueue(const Job &job)
{
    m_jobs.enqueue(job);
    if (m_jobs.size() == 1)
        pump();
}

void SimulatedTracker::pump()
{
    while (!m_jobs.isEmpty() && m_masterFd >= 0) {
        Job &job = m_jobs.head();
        if (job.paced) {
            if (!pumpPaced(job))
                return;
            m_jobs.dequeue();
            continue;
        }
        if (!m_jobStarted) {
            m_jobStarted = true;
            m_jobClock.start();
            m_jobSent = 0;
            m_nextChunkAt = 0;
        }
        const qint64 elapsed = m_jobClock.elapsed();
        if (elapsed < job.latencyMs) {
            m_pumpTimer->start(int(job.latencyMs - elapsed));
            return;
        }
        const qint64 t = elapsed - job.latencyMs;
        const int size = job.bytes.size();
        int due = size;
        int wait = 0;
        if (job.chunk > 0) {
            if (t < m_nextChunkAt) {
                m_pumpTimer->start(int(m_nextChunkAt - t));
                return;
            }
            due = qMin(size, m_jobSent + job.chunk);
            m_nextChunkAt = t + job.gapMs;
            wait = job.gapMs;
        }
        if (due > m_jobSent) {
            writeOut(job.bytes.mid(m_jobSent, due - m_jobSent));
            m_jobSent = due;
        }
        if (m_jobSent < size) {
            m_pumpTimer->start(wait);
            return;
        }
        m_jobs.dequeue();
        m_jobStarted = false;
    }
}

bool SimulatedTracker::pumpPaced(const Job &job)
{
    if (!m_jobStarted) {
        m_jobStarted = true;
        m_jobSent = 0;
        // One byte at a time on the line: an answer queued behind another
        // starts when that one's last byte has gone.
        m_pacedStartNs = qMax(job.readyNs, m_lineFreeNs + job.gapNs);
    }
    const qint64 now = m_lineClock.nsecsElapsed();
    const int size = job.bytes.size();
    // Every byte whose last bit time has passed, however late this wake-up is.
    const qint64 done = now > m_pacedStartNs ? (now - m_pacedStartNs) * m_baud / 10000000000LL : 0;
    const int due = int(qBound<qint64>(m_jobSent, done, size));
    if (due > m_jobSent) {
        writeOut(job.bytes.mid(m_jobSent, due - m_jobSent));
        m_jobSent = due;
    }
    if (m_jobSent < size) {
        // Wake when the next chunk (about a millisecond of the line) has all
        // arrived, or the answer's last byte: nothing is ever written early.
        const int chunk = qMax(1, m_baud / 10000);
        armPaceTimer(qMax<qint64>(1, wireDoneNs(m_pacedStartNs, qMin(size, m_jobSent + chunk)) - now));
        return false;
    }
    m_lineFreeNs = wireDoneNs(m_pacedStartNs, size);
    m_jobStarted = false;
    return true;
}

void SimulatedTracker::armPaceTimer(qint64 inNs)
{
    if (m_paceFd < 0) {
        // No timerfd: a millisecond timer, rounded up so bytes are never early.
        if (inNs > 0)
            m_pumpTimer->start(int((inNs + 999999) / 1000000));
        return;
    }
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(inNs / 1000000000);
    spec.it_value.tv_nsec = long(inNs % 1000000000);
    ::timerfd_settime(m_paceFd, 0, &spec, nullptr); // zero disarms
}

void SimulatedTracker::writeOut(const QByteArray &bytes)
{
    m_outBuffer += bytes;
    flushOut();
}

void SimulatedTracker::flushOut()
{
    while (!m_outBuffer.isEmpty() && m_masterFd >= 0) {
        const ssize_t n = ::write(m_masterFd, m_outBuffer.constData(), size_t(m_outBuffer.size()));
        if (n > 0) {
            m_outBuffer.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // the pty is full: wait until it can take more
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_outBuffer.isEmpty());
}
