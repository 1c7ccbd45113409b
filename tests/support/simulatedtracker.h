#pragma once

#include "trackermodel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// A tracker on a real pseudo-terminal: the slave side is a serial port that
// QSerialPort (and so the configurator) opens like the tracker's USB port; the
// master side is read here, each CR/LF-terminated command line is answered from
// a profile (see TrackerModel and profiles/base.json).
//
// Everything runs on the thread that owns the object, driven by its event loop:
// a client in the same thread must not block in QSerialPort::waitForReadyRead.
//
// The tracker does not echo the command (unless setEcho); an answer is its
// lines, each ended by CR LF. Modes change how answers go out:
//   Instant  the whole answer at once (after latencyMs, 0 by default)
//   Paced    a real serial line: every byte takes ten bit times at baud, both
//            ways. The command's own bytes (up to and including its line end)
//            are charged as wire time from the moment its last byte arrived,
//            then latencyMs, then answer byte i is due at
//            start + (i + 1) * byte time. Deadlines are absolute, so a late
//            wake-up is caught up by writing every byte whose time has come and
//            never drifts; bytes go out in chunks of about a millisecond of the
//            line, each when its last byte is due, the answer's last byte on
//            time; an answer starts no earlier than the previous one ended (one
//            line carries one byte at a time).
//   Silent   commands are recorded, nothing is answered
//   Split    the answer in chunks of splitChunk bytes, splitGapMs apart
//   Garbled  the answer's characters replaced by others (CR LF kept), so it is
//            complete but carries none of its keywords
//   Dropped  the next command hangs the line up (dropLine) instead of an answer
//
// Faults picked by the command they answer (setFault) play a line or a
// firmware that misbehaves for some requests only: an answer written twice, a
// multi-line answer written line by line, a command lost on the way, chunk
// answers that do not echo the offset, lines of the modem, the navigation
// receiver and the debug output around and between the answer's lines, a
// listing one entry a line. setLatencyRange gives every answer a
// seeded latency of its own (a slow tracker).
//
// A restart ("RELOAD" or "RESET" answered) can be mimicked like a USB tracker
// does it (setRestart): the port goes away and comes back after downMs
// (PortGoesAway: the pseudo-terminal closes and a new one opens; with a
// stable path set, the path is a link to the current one that vanishes and
// comes back, so the port keeps its name), or it stays but the tracker
// answers nothing for downMs (PortStays, as a tracker whose port node stays).
//
// start() passes over pseudo-terminal numbers whose serial lock file
// ("LCK..pts_N") is still held by a live process, so a client that kept a
// dropped port open cannot block a new tracker.
class SimulatedTracker : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Instant, Paced, Silent, Split, Garbled, Dropped };
    Q_ENUM(Mode)
    enum class Restart { None, PortGoesAway, PortStays };
    Q_ENUM(Restart)
    // AnswerTwice   the same answer written again after the first (gapMs
    //               later as a write of its own, 0: in the same write)
    // TwoLines      the answer's lines written one by one, gapMs apart (0: in
    //               one write); a one-line answer is broken in two at the
    //               separator (";", else a blank, else ",") nearest its middle,
    //               kept at the end of the first line, so the lines run
    //               together are the answer
    // Lose          the command is recorded but never reaches the tracker: no
    //               answer, no effect
    // NoOffsetEcho  RDFILE= and WRFILE= answers carry 0 as their second field
    //               (the offset, which the tracker need not echo)
    // DropAnswer    the command acts (a restart included) but its answer is
    //               lost on the way back
    // Reboot        after its answer the tracker says "Reloading..." unasked
    //               and restarts (as setRestart says; the port stays when none)
    // Unsolicited   after the answer, gapMs later (0: in the same write), a
    //               line of the tracker's own: debug output ("[ALL/I] GPS:
    //               fix 3D", "[ALL/I] SRV: keepalive sent") or a module's
    //               notice ("GSM: registered"), in turn
    // Echo          the command line given back before the answer
    // LeadingBlank  every line of the answer begins with one blank
    // ListingLines  a listing "RDDIR=0;a,-rw-rw-rw-,1;b,..." sent one entry a
    //               line: the status and the first entry on the first line,
    //               each further entry (with its ";") on a line of its own
    // NoticeBefore  a modem's notice ("+CREG: 1", "RING", "+EVT: GPS fix
    //               lost", in turn) gapMs after the command; the answer comes
    //               at its latency, never before the notice
    // NoticeAfter   the same notices gapMs after the answer (0: in its write)
    // FileDebug     before a file command's answer, gapMs after the command
    //               (as NoticeBefore), a debug line naming the command:
    //               "[FS/D] RdDir /sd/ start", "[FS/D] RdFile
    //               /sd/d.bin,0,1024 from SD", "[FS/D] WrFile ... to SD"
    // LinesBetween  between each two lines of the answer a line of the
    //               modem, of the navigation receiver or of the debug output
    //               ("+CREG: 1,5", "$GPGGA,...", "[ALL/I] GPS: fix 3D", in
    //               turn), gapMs after the line before (0: in the same write)
    // Garble        the answer damaged on the line, as in the Garbled mode
    // Err           "ERR", and the command takes no effect (a busy tracker)
    enum class Fault {
        AnswerTwice, TwoLines, Lose, NoOffsetEcho, DropAnswer, Reboot, Unsolicited, Echo, LeadingBlank,
        ListingLines, NoticeBefore, NoticeAfter, FileDebug, LinesBetween, Err, Garble
    };
    Q_ENUM(Fault)

    explicit SimulatedTracker(QObject *parent = nullptr);
    ~SimulatedTracker() override;

    // Opens a pseudo-terminal pair (keeps a slave fd open so clients may open and
    // close the port freely); false on failure. Calling it again after dropLine
    // opens a new pair, possibly under another path: read portName() again.
    bool start();
    void stop();
    bool isRunning() const { return m_masterFd >= 0; }
    // The path a client opens: the stable path when one is set.
    QString portName() const { return m_stablePath.isEmpty() ? m_portName : m_stablePath; }
    // A symbolic link made at `path` to the current pseudo-terminal while the
    // tracker runs (set before start()).
    void setStablePath(const QString &path) { m_stablePath = path; }

    void setRestart(Restart kind, int downMs = 200)
    {
        m_restart = kind;
        m_restartDownMs = qMax(0, downMs);
    }
    bool isRestarting() const { return m_restarting; }
    // A tracker that keeps a login session: until a login is answered
    // "PASS OK" every command but WHO and the login gets "Access denied!";
    // every start and restart ends the session.
    void setSessionLogin(bool on) { m_sessionLogin = on; }
    bool isLoggedIn() const { return m_loggedIn; }
    // The login session ends as in a restart too quick for the port to notice.
    void endSession() { m_loggedIn = false; }

    QString serialNumber() const { return m_model.parameter(QStringLiteral("serial")); }
    void setSerialNumber(const QString &serial) { m_model.setParameter(QStringLiteral("serial"), serial); }

    // A firmware profile by name ("fw500_2", the one loaded at construction) from
    // the profile folder, or a path to a .json file. Keeps the serial number set
    // before and the answers added with addAnswer.
    bool loadProfile(const QString &name);
    QString profileName() const { return m_model.name(); }
    QString lastError() const { return m_lastError; }

    // Highest-priority rule: regex of the whole command (case ignored) -> answer
    // template (\1.. captures, {key} state values, "\n" between lines).
    void addAnswer(const QString &commandRegex, const QString &answer);

    void setMode(Mode m) { m_mode = m; }
    Mode mode() const { return m_mode; }
    void setLatencyMs(int ms) { m_latencyMs = qMax(0, ms); }
    void setSplitChunk(int bytes) { m_splitChunk = qMax(1, bytes); }
    void setSplitGapMs(int ms) { m_splitGapMs = qMax(0, ms); }
    void setBaud(int baud) { m_baud = qMax(10, baud); }
    // Off by default: a tracker whose port echoes the command line before the answer.
    void setEcho(bool on) { m_echo = on; }

    // A tracker that answers one command late: the answer to the first
    // command matching `commandRegex` (the whole command, case ignored) is
    // held back `delayMs`, and its next send (the re-send after the
    // client's time-out) is answered as well, `gapMs` after the held answer
    // (0: in the same write). Once; setLateAnswer again arms it anew.
    void setLateAnswer(const QString &commandRegex, int delayMs, int gapMs = 300);

    // Arms `fault` for the next `times` commands matching `commandRegex` (the
    // whole command, case ignored; -1: every one). Faults of different kinds
    // may be armed together; one of the same kind and pattern is replaced.
    // TwoLines with `breakBefore` breaks each answer line that holds that
    // text (not at its start) just before it, a blank before it dropped
    // ("... OPT: A" and "IMEI: 86..."), in place of the middle separator.
    void setFault(Fault fault, const QString &commandRegex, int times = 1, int gapMs = 0,
                  const QString &breakBefore = QString());
    // A fault as the command line gives it, "kind[:times[:gap[:text]]][=regex]"
    // (every command when "=regex" is left out; text: TwoLines' breakBefore);
    // false, and nothing armed, when it is not one.
    bool armFault(const QString &spec);
    void clearFaults() { m_faults.clear(); }
    // How many more commands the fault will hit (0 once used up or never armed).
    int faultRemaining(Fault fault, const QString &commandRegex) const;
    // Names for the command line: twice, two-lines, lose, no-offset-echo,
    // drop-answer, reboot, unsolicited, echo, leading-blank, listing-lines,
    // notice-before, notice-after, fs-debug, lines-between, garble.
    static bool parseFault(const QString &name, Fault *fault);
    // Every answer gets a latency of its own between minMs and maxMs (both
    // included), drawn from a generator seeded with `seed`: the same commands
    // get the same latencies in every run. Replaces setLatencyMs; maxMs 0 ends it.
    void setLatencyRange(int minMs, int maxMs, quint32 seed = 1);
    // The latencies drawn so far, in the order of the answers.
    QList<int> latenciesDrawn() const { return m_latenciesDrawn; }

    // A tracker with no fuel level sensors: it answers FUEL with the
    // command's own text and a blank ("FUEL ").
    void removeFuelSensors() { m_model.setParameter(QStringLiteral("live.fuel"), QStringLiteral("FUEL ")); }

    void sendUnsolicited(const QString &line);
    // Hang up: the master side closes, the client's port sees ResourceError and
    // the path disappears (it cannot be reopened; start() makes a new pair).
    void dropLine();
    // Hang up but keep the pair: the client's port sees ResourceError, and the
    // same path can be opened again at once.
    void hangUp();

    QStringList receivedCommands() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    QString parameter(const QString &key) const { return m_model.parameter(key); }
    void setParameter(const QString &key, const QString &value) { m_model.setParameter(key, value); }
    TrackerModel &model() { return m_model; }

    // The bytes a garbled answer carries in place of the given ones (CR and LF kept).
    static QByteArray garble(const QByteArray &bytes);

signals:
    void commandReceived(const QString &command);
    void answerSent(const QString &command, const QString &answer);
    void lineDropped();
    // A mimicked restart is over: the port is there and the tracker answers.
    void restarted();

private:
    struct Job {
        QByteArray bytes;
        int latencyMs = 0;
        bool paced = false;
        int chunk = 0;   // 0: all at once
        int gapMs = 0;
        qint64 readyNs = -1; // paced: on m_lineClock, when its first byte may start
        bool lateHeld = false; // the answer setLateAnswer holds back
        qint64 gapNs = 0;      // paced: at least this long after the line is free
    };
    struct FaultRule {
        Fault fault;
        QString pattern;
        QRegularExpression re;
        int remaining = 1;     // -1: every time
        int gapMs = 0;
        QString breakBefore;   // TwoLines: where a line is broken
    };
    // One write of an answer, `gapMs` after the write before it.
    struct Write {
        QByteArray bytes;
        int gapMs = 0;
    };
    // The armed rule of `fault` that `command` hits (its count taken), or null.
    const FaultRule *takeFault(Fault fault, const QString &command);
    // The answer's lines (TwoLines: a one-line answer broken in two, or
    // each line broken before `breakBefore`).
    static QStringList answerLines(const QString &answer, bool twoLines, const QString &breakBefore);
    // The writes the answer goes out in, with the lines the faults armed for
    // `command` put before, between and after its lines; *leadMs is when the
    // first goes, counted from the command (the latency unless a line comes
    // before the answer).
    QList<Write> answerWrites(const QString &command, const QString &answer, int latencyMs, int *leadMs);
    // A listing one entry a line (ListingLines), else the answer as it is.
    QString listingLines(const QString &command, const QString &answer);

    void onMasterReadable();
    void handleLine(const QByteArray &line, int wireBytes, qint64 arrivedNs);
    // When the first `bytes` bytes sent from `startNs` have all left the line.
    qint64 wireDoneNs(qint64 startNs, qint64 bytes) const { return startNs + bytes * 10000000000LL / m_baud; }
    void enqueue(const Job &job);
    void pump();
    bool pumpPaced(const Job &job); // true when the job is all written
    void armPaceTimer(qint64 inNs);  // wake pump() that many ns from now; 0 disarms
    void writeOut(const QByteArray &bytes);
    void flushOut();
    void closeFds();
    void beginRestart();
    void endRestart();

    TrackerModel m_model;
    QString m_lastError;
    QString m_portName;
    int m_masterFd = -1;
    int m_slaveFd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer; // bytes the pty could not take yet
    QStringList m_received;

    Mode m_mode = Mode::Instant;
    int m_latencyMs = 0;
    int m_splitChunk = 4;
    int m_splitGapMs = 15;
    int m_baud = 115200;
    bool m_echo = false;
    QString m_stablePath;
    Restart m_restart = Restart::None;
    int m_restartDownMs = 200;
    bool m_restarting = false;
    int m_restartWaits = 0;
    bool m_sessionLogin = false;
    bool m_loggedIn = false;
    struct LateAnswer {
        QString pattern;       // empty: not armed
        int delayMs = 0;
        int gapMs = 0;
        bool held = false;     // the first answer is held back; the next send's follows it
    } m_late;

    QList<FaultRule> m_faults;
    int m_unsolicitedSent = 0;
    int m_noticesSent = 0;
    int m_betweenSent = 0;
    int m_latencyMinMs = 0;
    int m_latencyMaxMs = 0;    // 0: the fixed m_latencyMs
    QRandomGenerator m_latencyRng;
    QList<int> m_latenciesDrawn;

    QQueue<Job> m_jobs;
    QTimer *m_pumpTimer = nullptr;
    QElapsedTimer m_jobClock; // since the head job became current
    bool m_jobStarted = false;
    int m_jobSent = 0;        // bytes of the head job already written
    qint64 m_nextChunkAt = 0;
    QElapsedTimer m_lineClock; // paced deadlines; started with the tracker
    qint64 m_pacedStartNs = 0; // head paced job: when its first byte started
    qint64 m_lineFreeNs = 0;   // when the last paced byte finished on the wire
    int m_paceFd = -1;         // timerfd for paced deadlines
    QSocketNotifier *m_paceNotifier = nullptr;
};
