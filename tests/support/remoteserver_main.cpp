// Runs a loopback remote-configuration server with a simulated tracker behind
// it until Ctrl-C, so remote configuration can be tried without the maker's server.
#include "remoteconfigserver.h"
#include "simulatedtracker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSocketNotifier>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Stays at -1 until main() has made the socket pair; the signal handlers are installed only after
// that succeeded.
int g_signalFds[2] = { -1, -1 };

// A signal can interrupt the program anywhere, so the handler keeps to write(), which is allowed
// there, while Qt calls are not. The byte makes the other socket readable, and the event loop then
// does the quitting.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &c, 1);
}

} // namespace

// Returns 2 for an unusable option value or profile, 1 when the tracker or the server cannot
// start, and otherwise the event loop's result.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("remoteserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loopback remote-configuration server with a simulated Orvo5XX tracker behind it."));
    parser.addHelpOption();
    const QCommandLineOption settingsOpt(QStringLiteral("settings"),
        QStringLiteral("The configurator's settings.conf: the port is its UpdateServer/Port (12358 when absent)."),
        QStringLiteral("file"));
    const QCommandLineOption writeSettingsOpt(QStringLiteral("write-settings"),
        QStringLiteral("Point that settings file at this server (UpdateServer/IP = 127.0.0.1, UpdateServer/Port)."));
    const QCommandLineOption portOpt(QStringLiteral("port"),
        QStringLiteral("Port to listen on, in place of the settings' one (0: any free port)."), QStringLiteral("port"));
    const QCommandLineOption keyOpt(QStringLiteral("key"),
        QStringLiteral("The 8-character scrambling key of the login (default: RemConf/ScramblingKey of the "
                       "settings file, else the configurator's built-in one)."),
        QStringLiteral("key"));
    const QCommandLineOption profileOpt(QStringLiteral("profile"),
        QStringLiteral("Firmware profile of the tracker behind the server."), QStringLiteral("name"),
        QStringLiteral("fw500_2"));
    const QCommandLineOption imeiOpt(QStringLiteral("imei"),
        QStringLiteral("IMEI the tracker is registered under (default: the profile's)."), QStringLiteral("imei"));
    const QCommandLineOption stateOpt(QStringLiteral("tracker"),
        QStringLiteral("How the registered tracker answers a login: online (PING), busy or silent."),
        QStringLiteral("state"), QStringLiteral("online"));
    const QCommandLineOption pacedOpt(QStringLiteral("paced"),
        QStringLiteral("The tracker answers at the speed of a 115200 baud line."));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Do not print the relayed commands."));
    const QCommandLineOption pingOpt(QStringLiteral("ping-every"),
        QStringLiteral("Announce a new session (PING) again after every N commands relayed, as the real server "
                       "does in the middle of a session."),
        QStringLiteral("n"));
    const QCommandLineOption reconnectOpt(QStringLiteral("reconnect-during"),
        QStringLiteral("The tracker reconnects while the first command matching PATTERN is on its way: PING 300 ms "
                       "later, and the tracker takes that command joined with what came meanwhile."),
        QStringLiteral("pattern"));
    parser.addOptions({ settingsOpt, writeSettingsOpt, portOpt, keyOpt, profileOpt, imeiOpt, stateOpt, pacedOpt,
                        quietOpt, pingOpt, reconnectOpt });
    // Ends the program by itself for --help or an unknown option.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);

    // --key goes before the settings file, and that before the built-in key. A --key of the wrong
    // length is an error, while an unsuitable stored key is passed over and the built-in one
    // stays.
    QByteArray key = RemoteConfigServer::defaultScramblingKey();
    if (parser.isSet(keyOpt)) {
        key = parser.value(keyOpt).toLatin1();
    } else if (parser.isSet(settingsOpt)) {
        const QSettings settings(parser.value(settingsOpt), QSettings::IniFormat);
        const QString stored = settings.value(QStringLiteral("RemConf/ScramblingKey")).toString();
        // The key is used as bytes, one per character, so a character above 0xFF could not be
        // kept.
        const bool latin1 =
            std::all_of(stored.cbegin(), stored.cend(), [](QChar c) { return c.unicode() < 0x100; });
        if (stored.size() == 8 && latin1)
            key = stored.toLatin1();
    }
    if (key.size() != 8) {
        err << "remoteserver: --key needs 8 characters" << Qt::endl;
        return 2;
    }
    // Serves both to check the option's value and to turn it into a state further down.
    const QMap<QString, RemoteConfigServer::TrackerState> states = {
        { QStringLiteral("online"), RemoteConfigServer::TrackerState::Online },
        { QStringLiteral("busy"), RemoteConfigServer::TrackerState::Busy },
        { QStringLiteral("silent"), RemoteConfigServer::TrackerState::NotAnswering },
    };
    if (!states.contains(parser.value(stateOpt))) {
        err << "remoteserver: --tracker needs online, busy or silent" << Qt::endl;
        return 2;
    }

    // The default holds without --settings; the file's port replaces it, and --port replaces
    // either.
    quint16 port = 12358;
    if (parser.isSet(settingsOpt))
        port = RemoteConfigServer::portFromSettings(parser.value(settingsOpt));
    if (parser.isSet(portOpt)) {
        bool ok = false;
        const int p = parser.value(portOpt).toInt(&ok);
        // Here 0 is valid, unlike in the settings file: the system picks a port, and server.port()
        // tells which.
        if (!ok || p < 0 || p > 65535) {
            err << "remoteserver: --port needs a port number" << Qt::endl;
            return 2;
        }
        port = quint16(p);
    }

    // Declared before the server and so destroyed after it: the server closes its ports while the
    // tracker still exists.
    SimulatedTracker tracker;
    if (!tracker.loadProfile(parser.value(profileOpt))) {
        err << "remoteserver: " << tracker.lastError() << Qt::endl;
        return 2;
    }
    if (parser.isSet(pacedOpt))
        tracker.setMode(SimulatedTracker::Mode::Paced);
    if (!tracker.start()) {
        err << "remoteserver: " << tracker.lastError() << Qt::endl;
        return 1;
    }
    // Read after the profile is loaded, which supplies the IMEI when --imei is absent.
    const QString imei = parser.isSet(imeiOpt) ? parser.value(imeiOpt) : tracker.parameter(QStringLiteral("imei"));

    RemoteConfigServer server(key);
    // The server keeps just a pointer to the tracker. The state was checked against the table
    // above, so value() finds it.
    server.addTracker(imei, &tracker, states.value(parser.value(stateOpt)));
    if (parser.isSet(pingOpt)) {
        bool ok = false;
        const int every = parser.value(pingOpt).toInt(&ok);
        if (!ok || every <= 0) {
            err << "remoteserver: --ping-every needs a number of commands above 0" << Qt::endl;
            return 2;
        }
        // With 5, a PING follows the 5th relayed command, the 10th and so on.
        server.announceSessionAfter(every, true);
    }
    // PING comes 300 ms after the matching command, and the tracker gets the joined command 100 ms
    // after that, 400 ms in all.
    if (parser.isSet(reconnectOpt))
        server.reconnectDuring(parser.value(reconnectOpt), 300, 100);
    // On failure the message gives the requested port, as server.port() is 0 then.
    if (!server.listen(port)) {
        err << "remoteserver: cannot listen on 127.0.0.1:" << port << ": " << server.lastError() << Qt::endl;
        return 1;
    }
    // Done only once the server listens, so that a port picked by the system (--port 0) is known
    // and a failed start leaves the file alone. Without --settings there is no file to write, and
    // --write-settings has no effect.
    if (parser.isSet(settingsOpt) && parser.isSet(writeSettingsOpt)) {
        QSettings settings(parser.value(settingsOpt), QSettings::IniFormat);
        settings.setValue(QStringLiteral("UpdateServer/IP"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("UpdateServer/Port"), server.port());
        // Writes the file now, before the event loop starts, so a configurator started meanwhile
        // reads the new address.
        settings.sync();
    }

    if (!parser.isSet(quietOpt)) {
        // The lambdas hold `out` by reference; it is declared before the server and the tracker
        // and so outlives both.
        QObject::connect(&server, &RemoteConfigServer::noticeSent,
                         [&out](const QString &notice) { out << "notice " << notice << Qt::endl; });
        QObject::connect(&server, &RemoteConfigServer::loginRefused,
                         [&out](const QString &why) { out << "login refused: " << why << Qt::endl; });
        QObject::connect(&server, &RemoteConfigServer::sessionClosed, [&out](const QString &who, bool bySocClose) {
            out << "session " << who << (bySocClose ? " closed by socClose" : " disconnected") << Qt::endl;
        });
        // File-system and password commands are relayed, not printed.
        QObject::connect(&tracker, &SimulatedTracker::answerSent, [&out](const QString &cmd, const QString &) {
            // Hooked to the tracker's answers, so a command appears once it is answered, not when
            // it is relayed. The word boundary keeps longer words apart: "pass abc" matches,
            // "PASSAGE" does not.
            static const QRegularExpression secretCommand(
                QStringLiteral("^(USB|REMOTE|PASS|FsLogin|PIN\\d|WrFile|RdFile)\\b"),
                QRegularExpression::CaseInsensitiveOption);
            const bool secret = secretCommand.match(cmd).hasMatch();
            // Of a matching command only the part up to the first blank is shown: "pass abc" is
            // printed as "> pass ...".
            out << "> " << (secret ? cmd.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" ...") : cmd) << Qt::endl;
        });
    }

    // If the pair cannot be made, the signals keep their default action, and Ctrl-C ends the
    // process without the clean-up after exec().
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) == 0) {
        // Watches the other end of the pair: what onSignal() writes to socket 0 becomes readable
        // on socket 1.
        auto *notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed last, when the pair and its notifier are ready to pass a signal on.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    // Shows server.port() rather than `port`, which may be 0.
    out << "Remote configuration server on 127.0.0.1:" << server.port() << ", tracker " << tracker.profileName()
        << " registered as IMEI " << imei << " (" << parser.value(stateOpt) << "), device password "
        << tracker.parameter(QStringLiteral("password")) << Qt::endl;
    out << "In the configurator's settings.conf: [UpdateServer] IP=127.0.0.1, Port=" << server.port() << Qt::endl;
    out << "Ctrl-C ends." << Qt::endl;

    // Runs until quit(), which makes the result 0. The tracker is stopped here explicitly, while
    // the server object still exists; that one is destroyed when main() returns.
    const int rc = app.exec();
    tracker.stop();
    return rc;
}
