// Prints the time of a 1 MiB firmware download from the loopback update
// server (a process of its own, 1000-byte chunks, each acknowledged), and the
// client's peak memory growth during it as a ratio to the file size
// (goal <= 2: the file is never held more than twice).
#include "files_updates/firmwarestore.h"
#include "files_updates/net.h"
#include "platform/appdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lets the peak resident size start again from the current one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The client's log lines are not the measurement.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    constexpr int kFileBytes = 1024 * 1024;
    QTemporaryDir dir;
    Platform::setApplicationDirOverride(dir.path());

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(ORVO_UPDATESERVER),
                 {"--port", "0", "--chunk", "1000", "--make-firmware", QStringLiteral("1:9.9.9:%1").arg(kFileBytes)});
    QByteArray out;
    QRegularExpressionMatch listening;
    const QRegularExpression re(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    while (!(listening = re.match(QString::fromLatin1(out))).hasMatch()) {
        if (!server.waitForReadyRead(30000)) {
            fprintf(stderr, "the update server did not start\n");
            return 1;
        }
        out += server.readAllStandardOutput();
    }

    Net net(QStringLiteral("127.0.0.1"), listening.captured(1).toInt());
    int code = -1;
    bool saved = false;
    QObject::connect(&net, &Net::updaterFinished, [&](int c) { code = c; });
    QObject::connect(&net, &Net::fwDownloaded, [&] {
        saved = true;
        app.quit();
    });
    QObject::connect(&net, &Net::updaterFinished, [&](int c) {
        if (c != Net::Closed)
            app.quit();
    });

    const long before = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    net.checkUpdates(QStringLiteral("1.0.0"), QStringLiteral("Orvo500"), true);
    app.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    const long peak = statusKb("VmHWM:");
    server.kill();
    server.waitForFinished();

    const QString file = FirmwareStore::folder() + QStringLiteral("/Orvo500_v9.9.9_update.bin");
    if (!saved || code != Net::Closed || QFile(file).size() != kFileBytes) {
        fprintf(stderr, "download failed (exit code %d)\n", code);
        return 1;
    }
    const double growthKb = double(qMax(0L, peak - before));
    printf("1 MiB firmware download: %.0f ms, %.2f MB/s over %d acknowledged chunks\n", ms,
           kFileBytes / 1e6 / (ms / 1000.0), (kFileBytes + 999) / 1000);
    printf("peak memory growth %.0f KB = %.2f x file size (goal <= 2)\n", growthKb, growthKb * 1024.0 / kFileBytes);
    return 0;
}
