// Prints the time of a 1 MiB firmware download from the loopback update
// server (a process of its own, 1000-byte chunks, each acknowledged), and the
// client's peak memory growth during it as a ratio to the file size
// (goal <= 2: the file is never held more than twice); then the same for a
// 64 MiB configurator archive over a real FTP server (goal < 32 MB: it goes
// to its file as it arrives); then the peak memory growth while a
// 100 MiB configurator archive is unpacked (goal < 32 MB: entries are
// streamed, never held whole).
#include "files_updates/firmwarestore.h"
#include "files_updates/net.h"
#include "files_updates/updateunpacker.h"
#include "platform/appdir.h"
#include "ftpservice.h"
#include "platform/settingsstore.h"
#include "zipbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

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

// A configurator archive of about `bytes`: one deflated and one stored
// entry of data that hardly compresses, and the script.
bool writeArchive(const QString &path, qint64 bytes)
{
    QList<ZipBuilder::Entry> entries;
    quint32 x = 2463534242u;
    for (const bool stored : {false, true}) {
        QByteArray data(int(bytes / 2), Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            data[i] = char(x);
        }
        entries.append({ZipBuilder::Entry::File, stored ? "bin/data.pak" : "bin/configurator", data, stored});
    }
    entries.append({ZipBuilder::Entry::File, "startupd.cmd", "copy bin\\*.* .\n"});
    return ZipBuilder::write(path, entries);
}

// Unpacks a 100 MiB archive and prints the peak memory growth meanwhile.
bool unpackBench(const QString &folder)
{
    constexpr qint64 kArchiveBytes = 100LL * 1024 * 1024;
    const QString archive = folder + QStringLiteral("/update.zip");
    if (!QDir().mkpath(folder) || !writeArchive(archive, kArchiveBytes)) {
        fprintf(stderr, "cannot build the archive\n");
        return false;
    }
    const long before = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QString why;
    const bool ok = UpdateUnpacker::installArchive(archive, folder, Platform::applicationDir(), &why);
    const double ms = clock.nsecsElapsed() / 1e6;
    const long peak = statusKb("VmHWM:");
    if (!ok || QFileInfo(folder + QStringLiteral("/bin/data.pak")).size() != kArchiveBytes / 2) {
        fprintf(stderr, "unpacking failed: %s\n", qPrintable(why));
        return false;
    }
    const double growthMb = double(qMax(0L, peak - before)) / 1024.0;
    printf("100 MiB archive (%.1f MB) unpacked in %.0f ms\n", QFileInfo(archive).size() / 1e6, ms);
    printf("peak memory growth while unpacking %.1f MB = %.2f of the 32 MB goal\n", growthMb, growthMb / 32.0);
    return true;
}
} // namespace

struct Exchange
{
    bool saved = false;
    int code = -1;
    double ms = 0;
    double growthKb = 0;
};

// Runs the exchange `start` begins until `saved` is emitted or it ends
// otherwise: its time and the peak memory growth meanwhile.
Exchange runExchange(QCoreApplication &app, Net &net, void (Net::*saved)(), const std::function<void()> &start)
{
    Exchange run;
    QObject::connect(&net, saved, &app, [&] {
        run.saved = true;
        app.quit();
    });
    QObject::connect(&net, &Net::updaterFinished, &app, [&](int c) {
        run.code = c;
        if (c != Net::Closed)
            app.quit();
    });
    const long before = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    start();
    app.exec();
    run.ms = clock.nsecsElapsed() / 1e6;
    run.growthKb = double(qMax(0L, statusKb("VmHWM:") - before));
    QObject::disconnect(&net, nullptr, &app, nullptr);   // the handlers refer to `run`
    return run;
}

// Downloads a 64 MiB archive over FTP and prints the peak memory growth meanwhile.
bool ftpBench(QCoreApplication &app, quint16 serverPort, const QString &folder)
{
    // A sound archive: it is judged whole before it is saved.
    const QString built = folder + QStringLiteral("/built.zip");
    if (!writeArchive(built, 64LL * 1024 * 1024))
        return false;
    QFile archive(built);
    QFile served(folder + QStringLiteral("/conf.zip"));
    if (!archive.open(QIODevice::ReadOnly) || !served.open(QIODevice::WriteOnly))
        return false;
    const qint64 kArchiveBytes = archive.size();
    served.write(QByteArray(16, '#'));
    while (!archive.atEnd())
        served.write(archive.read(1 << 20));
    served.close();
    archive.close();
    QFile::remove(built);
    FtpService ftp;
    if (!ftp.start(folder, QStringLiteral("bench"), QStringLiteral("bench"))) {
        fprintf(stderr, "%s\n", qPrintable(ftp.error()));
        return false;
    }
    SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("FtpPort"), ftp.port());
    SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("FtpUser"), QStringLiteral("bench"));
    SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("FtpPassword"), QStringLiteral("bench"));
    Net net(QStringLiteral("127.0.0.1"), serverPort);
    const Exchange run = runExchange(app, net, &Net::swDownloaded, [&net, kArchiveBytes] {
        net.reqestDownloadSw(QStringLiteral("1.3.5"), kArchiveBytes, QStringLiteral("conf.zip"));
    });
    if (!run.saved || QFileInfo(Net::archivePath()).size() != kArchiveBytes) {
        fprintf(stderr, "FTP download failed (exit code %d)\n", run.code);
        return false;
    }
    const double growthMb = run.growthKb / 1024.0;
    printf("64 MiB archive over FTP: %.0f ms, peak memory growth %.1f MB = %.2f of the 32 MB goal\n", run.ms,
           growthMb, growthMb / 32.0);
    return true;
}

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
    const Exchange run = runExchange(app, net, &Net::fwDownloaded, [&net] {
        net.checkUpdates(QStringLiteral("1.0.0"), QStringLiteral("Orvo500"), true);
    });
    const bool saved = run.saved;
    const int code = run.code;
    const double ms = run.ms;
    QTemporaryDir ftpRoot;
    const bool ftpDone = ftpBench(app, quint16(listening.captured(1).toInt()), ftpRoot.path());
    server.kill();
    server.waitForFinished();
    if (!ftpDone)
        return 1;

    const QString file = FirmwareStore::folder() + QStringLiteral("/Orvo500_v9.9.9_update.bin");
    if (!saved || code != Net::Closed || QFile(file).size() != kFileBytes) {
        fprintf(stderr, "download failed (exit code %d)\n", code);
        return 1;
    }
    const double growthKb = run.growthKb;
    printf("1 MiB firmware download: %.0f ms, %.2f MB/s over %d acknowledged chunks\n", ms,
           kFileBytes / 1e6 / (ms / 1000.0), (kFileBytes + 999) / 1000);
    printf("peak memory growth %.0f KB = %.2f x file size (goal <= 2)\n", growthKb, growthKb * 1024.0 / kFileBytes);
    return unpackBench(Net::updatesFolder()) ? 0 : 1;
}
