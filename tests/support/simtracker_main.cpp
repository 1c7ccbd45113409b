// Runs a simulated tracker on a pseudo-terminal until Ctrl-C, so the
// configurator can be tried without hardware.
#include "fuelscript.h"
#include "simulatedtracker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Socket pair that carries a signal from the handler into the event loop: onSignal() writes to end
// 0 and a QSocketNotifier in main() watches end 1. Both stay -1 until socketpair() has filled
// them, so the handlers may be installed only after that.
int g_signalFds[2] = { -1, -1 };

// Turns SIGINT or SIGTERM into an ordinary event, so that app.exec() returns and main() can still
// call stop(), which removes the link and closes the pseudo-terminal.
void onSignal(int)
{
    // The value does not matter; its arrival alone makes the other end readable.
    const char c = 1;
    // Only async-signal-safe work here; the event loop quits when it reads the byte.
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &c, 1);
}

// Passwords, PIN codes and access codes are not printed.
QString masked(const QString &command)
{
    // Group 1 is the command word with its blank, group 2 the argument up to the next white space.
    // The match is tied to the start of the command, so "usb abc" is printed as "usb ****" while
    // "WHO" stays as it is.
    static const QRegularExpression secret(QStringLiteral("^((?:USB|REMOTE|PASS|PHONES|FsLogin|PIN\\d) )(\\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = command;
    const QRegularExpressionMatch m = secret.match(command);
    // A lone "-" as the argument is printed unchanged. Everything else becomes four stars whatever
    // its length, so the output does not give the length away.
    if (m.hasMatch() && m.captured(2) != QLatin1String("-"))
        out.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("****"));
    return out;
}

} // namespace

// Sets the tracker up completely from the options, then starts it and runs the event loop. Returns
// 2 for an option value it cannot use, 1 when no port could be opened, otherwise the event loop's
// own code.
int main(int argc, char *argv[])
{
    // Must exist before the tracker, whose constructor creates a timer and a socket notifier, and
    // it outlives the tracker because locals are destroyed in reverse order.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simtracker"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Orvo5XX tracker on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption profileOpt(QStringLiteral("profile"),
        QStringLiteral("Firmware profile: fw500_1, fw500_2, fw501_1, fw501_2, fw510_1, fw510_2 or a .json path."),
        QStringLiteral("name"), QStringLiteral("fw500_2"));
    // A byte takes ten bit times on the line, so at 115200 baud an answer of 100 bytes needs about
    // 8.7 ms.
    const QCommandLineOption pacedOpt(QStringLiteral("paced"),
        QStringLiteral("Send answers at the speed of a 115200 baud line."));
    const QCommandLineOption latencyOpt(QStringLiteral("latency"),
        QStringLiteral("Delay before each answer, in milliseconds, or a range such as 300-700 from which "
                       "each answer draws its own (seeded, see --seed)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"),
        QStringLiteral("Seed of the latencies drawn from a --latency range."), QStringLiteral("n"),
        QStringLiteral("1"));
    const QCommandLineOption serialOpt(QStringLiteral("serial"),
        QStringLiteral("USB serial number of the tracker."), QStringLiteral("sn"), QStringLiteral("AVL00012345"));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"),
        QStringLiteral("Do not print each command and answer."));
    const QCommandLineOption passwordOpt(QStringLiteral("password"),
        QStringLiteral("Device password (the profile's is 1234)."), QStringLiteral("password"));
    const QCommandLineOption modeOpt(QStringLiteral("mode"),
        QStringLiteral("Answer mode: instant, paced, silent, split or garbled."), QStringLiteral("mode"),
        QStringLiteral("instant"));
    const QCommandLineOption fsFaultOpt(QStringLiteral("fs-fault"),
        QStringLiteral("File transfer fault from the given chunk on (0 if not given): "
                       "short, over, zero, error or silent, e.g. silent:2."),
        QStringLiteral("fault[:chunk]"));
    const QCommandLineOption fsChunkOpt(QStringLiteral("fs-chunk-limit"),
        QStringLiteral("Move at most this many bytes per file chunk read or written, e.g. 512."),
        QStringLiteral("bytes"));
    const QCommandLineOption fuelOpt(QStringLiteral("fuel"),
        QStringLiteral("Fuel level sensors for a tank calibration: steady, rising (a spill every minute), "
                       "noisy or silent; none: no sensors, FUEL is answered \"FUEL \"."),
        QStringLiteral("script"));
    const QCommandLineOption restartOpt(QStringLiteral("restart"),
        QStringLiteral("Restart like a USB tracker on RELOAD or RESET: the port goes away for the given "
                       "milliseconds and comes back under the same name (see --link)."),
        QStringLiteral("ms"));
    const QCommandLineOption linkOpt(QStringLiteral("link"),
        QStringLiteral("Path of a symbolic link to the pseudo-terminal that keeps its name across restarts "
                       "(with --restart, a file in the temporary folder unless given)."),
        QStringLiteral("path"));
    const QCommandLineOption sessionOpt(QStringLiteral("session-login"),
        QStringLiteral("Keep a login session: every command but WHO and the login is answered \"Access denied!\" "
                       "until a login is accepted, and again after every restart."));
    const QCommandLineOption lateOpt(QStringLiteral("late-answer"),
        QStringLiteral("Answer the first command matching the expression only after the given milliseconds, "
                       "and its re-send 300 ms after that, e.g. SETGPRS0:7000."),
        QStringLiteral("regex:ms"));
    const QCommandLineOption faultOpt(QStringLiteral("fault"),
        QStringLiteral("Misbehave for the commands matching the expression (every command when it is left out): "
                       "twice (the answer written twice), two-lines (line by line; a one-line answer broken in "
                       "two), lose (the command never arrives), no-offset-echo (chunk answers carry offset 0), "
                       "drop-answer (the command acts, its answer is lost), reboot (the answer, then "
                       "\"Reloading...\" and a restart), "
                       "unsolicited (a debug line or module notice after the answer), echo (the command given "
                       "back first), leading-blank (a blank before every answer line), listing-lines (a listing "
                       "one entry a line), notice-before (a modem notice such as +CREG: 1 GAP ms after the "
                       "command, before the answer), notice-after (the same GAP ms after the answer), fs-debug "
                       "(a debug line naming the file command before its answer), lines-between (a modem, "
                       "NMEA or debug line between the answer's lines) or garble (the answer damaged); "
                       "TIMES commands (1 unless given, -1 every one), GAP ms between the writes; two-lines "
                       "may name a TEXT each line is broken before. "
                       "E.g. lose:2=SETGPRS0, two-lines:-1:50=RdDir .*, twice:1:20=RdFile .*, "
                       "two-lines:-1:20:IMEI=WHO, notice-before:-1:40. Repeatable."),
        QStringLiteral("kind[:times[:gap[:text]]][=regex]"));
    parser.addOptions({ profileOpt, pacedOpt, latencyOpt, seedOpt, modeOpt, serialOpt, passwordOpt, quietOpt,
                        fsFaultOpt, fsChunkOpt, fuelOpt, restartOpt, linkOpt, sessionOpt, lateOpt, faultOpt });
    // Handles --help and unknown options itself by ending the process, so the code below only has
    // to check values.
    parser.process(app);

    // Declared before the tracker because the lambdas connected to its signals hold a reference to
    // this stream.
    QTextStream out(stdout);
    QTextStream err(stderr);

    SimulatedTracker tracker;
    // May come before loadProfile(), which saves the serial number and puts it back after the
    // load.
    tracker.setSerialNumber(parser.value(serialOpt));
    if (!tracker.loadProfile(parser.value(profileOpt))) {
        err << "simtracker: " << tracker.lastError() << Qt::endl;
        return 2;
    }
    // Set after the profile: loadProfile() carries only the serial number over a load, not a
    // password.
    if (parser.isSet(passwordOpt))
        tracker.setParameter(QStringLiteral("password"), parser.value(passwordOpt));
    bool ok = false;
    const QStringList latency = parser.value(latencyOpt).split(QLatin1Char('-'));
    // maxOk starts true because a single number has no second part to convert; minOk and seedOk
    // are set by their conversions.
    bool minOk = false, maxOk = true, seedOk = false;
    const int latencyMin = latency.at(0).toInt(&minOk);
    // For a single number the maximum equals the minimum, so the same range check below serves
    // both forms.
    const int latencyMax = latency.size() > 1 ? latency.at(1).toInt(&maxOk) : latencyMin;
    const quint32 seed = parser.value(seedOpt).toUInt(&seedOk);
    // "-5" splits into an empty part and "5" and fails on the empty one. "700-300" is refused
    // here, although setLatencyRange() would swap the two.
    if (latency.size() > 2 || !minOk || !maxOk || latencyMin < 0 || latencyMax < latencyMin || !seedOk) {
        err << "simtracker: --latency needs milliseconds or a range such as 300-700, --seed a number" << Qt::endl;
        return 2;
    }
    // The number of parts decides, not the values. With 300-700 each answer draws from 401 values,
    // both ends included, and the same seed gives the same sequence for the same commands.
    if (latency.size() > 1)
        tracker.setLatencyRange(latencyMin, latencyMax, seed);
    else
        tracker.setLatencyMs(latencyMin);
    // Rules add up, except that one with the same kind and the same expression replaces the
    // earlier one. "lose:2=SETGPRS0" arms the loss of the next two commands that match SETGPRS0 as
    // a whole; the text is split at its first "=", so the expression may contain more of them.
    for (const QString &spec : parser.values(faultOpt)) {
        if (!tracker.armFault(spec)) {
            err << "simtracker: --fault needs twice, two-lines, lose, no-offset-echo, drop-answer, reboot, "
                   "unsolicited, echo, leading-blank, listing-lines, notice-before, notice-after, fs-debug, "
                   "lines-between or garble, optionally :times:gap (two-lines also :text) "
                   "and =regex, e.g. lose:2=SETGPRS0"
                << Qt::endl;
            return 2;
        }
    }
    // --paced wins over --mode, whose value is then not looked at.
    const QString mode = parser.isSet(pacedOpt) ? QStringLiteral("paced") : parser.value(modeOpt).toLower();
    const QMap<QString, SimulatedTracker::Mode> modes = {
        { QStringLiteral("instant"), SimulatedTracker::Mode::Instant },
        { QStringLiteral("paced"), SimulatedTracker::Mode::Paced },
        { QStringLiteral("silent"), SimulatedTracker::Mode::Silent },
        { QStringLiteral("split"), SimulatedTracker::Mode::Split },
        { QStringLiteral("garbled"), SimulatedTracker::Mode::Garbled },
    };
    // Needed because value() would quietly return a default-constructed mode for an unknown name.
    if (!modes.contains(mode)) {
        err << "simtracker: unknown --mode " << mode << Qt::endl;
        return 2;
    }
    tracker.setMode(modes.value(mode));
    if (parser.isSet(fsFaultOpt)) {
        const QStringList parts = parser.value(fsFaultOpt).split(QLatin1Char(':'));
        TrackerFileSystem::TransferFault fault;
        // Starts true so that a fault without a chunk number passes and applies from chunk 0;
        // "silent:2" gives chunk 2, while "silent:" fails on its empty number.
        bool chunkOk = true;
        const int fromChunk = parts.size() > 1 ? parts.at(1).toInt(&chunkOk) : 0;
        if (parts.size() > 2 || !chunkOk || fromChunk < 0
            || !TrackerFileSystem::parseTransferFault(parts.at(0), &fault)) {
            err << "simtracker: --fs-fault needs short, over, zero, error or silent, optionally :chunk" << Qt::endl;
            return 2;
        }
        tracker.model().fileSystem().setTransferFault(fault, fromChunk);
    }
    if (parser.isSet(lateOpt)) {
        const QString spec = parser.value(lateOpt);
        // Split at the last colon, so the expression may contain colons itself: "A:B:7000" is the
        // expression "A:B" with 7000 ms.
        const int colon = spec.lastIndexOf(QLatin1Char(':'));
        const int delay = colon > 0 ? spec.mid(colon + 1).toInt(&ok) : -1;
        // A colon in first place would leave an empty expression, which handleLine() takes as no
        // late answer at all.
        if (colon <= 0 || !ok || delay < 0) {
            err << "simtracker: --late-answer needs an expression and milliseconds, e.g. SETGPRS0:7000" << Qt::endl;
            return 2;
        }
        // The delay is added to the normal latency. The held answer blocks the queue, so answers
        // to other commands wait behind it too; the second matching command uses the setting up.
        tracker.setLateAnswer(spec.left(colon), delay);
    }
    if (parser.isSet(fsChunkOpt)) {
        const int limit = parser.value(fsChunkOpt).toInt(&ok);
        if (!ok || limit <= 0) {
            err << "simtracker: --fs-chunk-limit needs a number of bytes above 0" << Qt::endl;
            return 2;
        }
        tracker.model().fileSystem().setChunkLimit(limit);
    }
    if (parser.isSet(fuelOpt) && parser.value(fuelOpt).compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        tracker.removeFuelSensors();
    } else if (parser.isSet(fuelOpt)) {
        const QString script = parser.value(fuelOpt).toLower();
        // Owned by the tracker as its parent, so it is also freed on the early return below.
        auto *fuel = new FuelSensorScript(&tracker);
        // Starting levels of the two sensors; "steady" uses them without any change.
        fuel->setLevel(0, 120);
        fuel->setLevel(1, 200);
        if (script == QLatin1String("rising")) {
            // About one poll a second: a spill of 40 units every minute or so.
            fuel->setRising(0, 40, 60);
            fuel->setRising(1, 30, 60);
            fuel->setNoise(0, 1);
            fuel->setNoise(1, 1);
        } else if (script == QLatin1String("noisy")) {
            fuel->setNoise(0, 2);
            fuel->setNoise(1, 2);
        } else if (script == QLatin1String("silent")) {
            // Only sensor 0 falls silent; sensor 1 goes on from its level of 200.
            fuel->setSilent(0, true);
        } else if (script != QLatin1String("steady")) {
            err << "simtracker: unknown --fuel " << script << Qt::endl;
            return 2;
        }
    }
    // start() clears the login state, so the session begins logged out; an accepted USB or REMOTE
    // login opens it.
    tracker.setSessionLogin(parser.isSet(sessionOpt));
    if (parser.isSet(restartOpt)) {
        bool restartOk = false;
        const int downMs = parser.value(restartOpt).toInt(&restartOk);
        // 0 is allowed: the port then goes away and comes back as soon as the event loop gets to
        // it.
        if (!restartOk || downMs < 0) {
            err << "simtracker: --restart needs a number of milliseconds" << Qt::endl;
            return 2;
        }
        tracker.setRestart(SimulatedTracker::Restart::PortGoesAway, downMs);
        // The pair opened after a restart may have another number, so clients need the link, which
        // start() makes anew each time. The process id in the default name keeps simulators
        // running side by side apart.
        tracker.setStablePath(parser.isSet(linkOpt)
                                  ? parser.value(linkOpt)
                                  : QDir::temp().filePath(QStringLiteral("orvo-tracker-%1").arg(::getpid())));
    } else if (parser.isSet(linkOpt)) {
        // start() deletes a file already at this path before it makes the link, and closing the
        // port deletes the link again, so the path must not name a file worth keeping.
        tracker.setStablePath(parser.value(linkOpt));
    }
    // Comes after all settings because the link is made here. The signals are connected later
    // without loss, since commands are read only once app.exec() runs.
    if (!tracker.start()) {
        err << "simtracker: " << tracker.lastError() << Qt::endl;
        return 1;
    }

    if (!parser.isSet(quietOpt)) {
        // Emitted when the answer is queued, so with a latency the text appears ahead of the
        // bytes. It shows the answer before it is garbled or cut into writes; commands that get no
        // answer, or whose answer is dropped, are not printed.
        QObject::connect(&tracker, &SimulatedTracker::answerSent, [&out](const QString &cmd, const QString &answer) {
            out << "> " << masked(cmd) << "\n< " << QString(answer).replace(QLatin1Char('\n'), QLatin1String("\n< ")) << Qt::endl;
        });
    }

    // Restart notices are printed even with --quiet.
    QObject::connect(&tracker, &SimulatedTracker::lineDropped, [&out] {
        out << "(restarting: the port is gone)" << Qt::endl;
    });
    QObject::connect(&tracker, &SimulatedTracker::restarted, [&out] { out << "(restarted)" << Qt::endl; });

    // If the pair cannot be made, the handlers are not installed and Ctrl-C keeps its default
    // effect of ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) == 0) {
        auto *notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    out << "Simulated tracker " << tracker.profileName() << " (" << tracker.parameter(QStringLiteral("model"))
        << " " << tracker.parameter(QStringLiteral("version")) << ") on " << tracker.portName() << Qt::endl;
    out << "Start the configurator with:" << Qt::endl;
    // The port name, the USB vendor and product ids and the serial number; the ids are the same as
    // the defaults of trackerPortEntry().
    out << "ORVO_SIM_PORTS=" << tracker.portName() << "=0483:5740:" << tracker.serialNumber() << Qt::endl;
    out << "Ctrl-C ends." << Qt::endl;

    const int rc = app.exec();
    // Closes the pseudo-terminal, drops queued answers and removes the link, if there is one.
    tracker.stop();
    return rc;
}
