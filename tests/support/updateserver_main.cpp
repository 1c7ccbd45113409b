// A loopback update server to try the configurator's update check by hand.
#include "updateserver.h"
#include "zipbuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QTextStream>
#include <QtEndian>

namespace {
// A firmware image of `size` bytes with a sound header for device type `type`.
QByteArray makeFirmware(quint16 type, const QString &version, int size)
{
    // The header alone takes 15 bytes, so a smaller size is raised to that.
    // UpdateServer::firmwareVersion reads this same layout back.
    QByteArray image(qMax(size, 15), '\0');
    auto *raw = reinterpret_cast<uchar *>(image.data());
    qToLittleEndian<quint16>(0xAA55, raw);
    // Eight bytes for seven letters: the closing NUL belongs to the field and is checked on
    // reading.
    memcpy(raw + 2, "VERSION", 8);
    qToLittleEndian<quint16>(type, raw + 10);
    const QStringList parts = version.split('.');
    // Missing parts become 0, so "1.2" is stored as 1.2.0. Each number has one byte, so parts must
    // stay within 0 to 255.
    for (int i = 0; i < 3; ++i)
        raw[12 + i] = uchar(parts.value(i).toUInt());
    // The filling depends on the position: byte 15 is 105, and byte 37 is 259 cut to 3. Bytes 1000
    // apart differ by 88 (modulo 256), so neighbouring chunks of the default size do not look
    // alike.
    for (int i = 15; i < image.size(); ++i)
        raw[i] = uchar(i * 7);
    return image;
}
} // namespace

// Sets the server up completely from the options before it listens, then runs the event loop.
// Returns 2 for an unknown mode or a file that cannot be read or written, and 1 when the port
// cannot be opened.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback update server for the Orvo5XX configurator."));
    parser.addHelpOption();
    const QCommandLineOption portOpt("port", "TCP port (default: the settings file's UpdateServer/Port, else 12358).",
                                     "port");
    const QCommandLineOption settingsOpt("settings", "The configurator's settings.conf.", "file");
    const QCommandLineOption writeOpt("write-settings", "Point the settings file's UpdateServer/IP and Port here.");
    const QCommandLineOption fwOpt("firmware", "Firmware image file offered to every model.", "file");
    const QCommandLineOption makeFwOpt("make-firmware",
                                       "Offer a generated image: TYPE:VERSION:BYTES, e.g. 1:1.2.99:200000.", "spec");
    const QCommandLineOption appOpt("app-version", "Configurator version offered.", "version");
    const QCommandLineOption archiveOpt("archive", "Configurator update archive (zip).", "file");
    const QCommandLineOption makeArchiveOpt("make-archive",
                                            "Write a small sound update archive (a start script and one file) "
                                            "to this file first, then offer it as --archive does.",
                                            "file");
    const QCommandLineOption ftpDirOpt("ftp-dir",
                                       "Also put the archive, with the FTP service's 16-byte prefix, into this "
                                       "folder for an FTP server.",
                                       "dir");
    const QCommandLineOption modeOpt("mode", "normal, silent, bad-chunk, repeat-chunk, complete-with-last, split.",
                                     "mode", "normal");
    const QCommandLineOption chunkOpt("chunk", "Chunk size in bytes (default 1000).", "bytes", "1000");
    const QCommandLineOption trickleOpt("trickle", "Send file parts no faster than this (bytes per second).",
                                        "bytes", "0");
    parser.addOptions({portOpt, settingsOpt, writeOpt, fwOpt, makeFwOpt, appOpt, archiveOpt, makeArchiveOpt, ftpDirOpt,
                       modeOpt, chunkOpt, trickleOpt});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);
    QTextStream out(stdout);

    UpdateServer server;
    server.setChunkSize(parser.value(chunkOpt).toInt());
    server.setTrickle(parser.value(trickleOpt).toInt());
    const QMap<QString, UpdateServer::Behaviour> modes{
        {"normal", UpdateServer::Behaviour::Normal},
        {"silent", UpdateServer::Behaviour::Silent},
        {"bad-chunk", UpdateServer::Behaviour::BadChunk},
        {"repeat-chunk", UpdateServer::Behaviour::RepeatChunk},
        {"complete-with-last", UpdateServer::Behaviour::CompleteWithLastChunk},
        {"split", UpdateServer::Behaviour::SplitChunks}};
    // Checked first because value() would quietly return Normal for a name not in the map.
    if (!modes.contains(parser.value(modeOpt))) {
        out << "unknown mode " << parser.value(modeOpt) << "\n";
        return 2;
    }
    // Faults hit chunk 1, the second one, so a transfer starts well before it goes wrong. A file
    // that fits in one chunk never meets the fault.
    server.setBehaviour(modes.value(parser.value(modeOpt)), 1);

    // With both options given, --firmware wins and no image is generated.
    if (parser.isSet(fwOpt)) {
        QFile f(parser.value(fwOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            out << "cannot read " << f.fileName() << "\n";
            return 2;
        }
        server.setFirmware("*", f.readAll());
    } else if (parser.isSet(makeFwOpt)) {
        // "1:1.2.99:200000" splits into type 1, version 1.2.99 and 200000 bytes. Parts left out
        // read as empty or 0, and makeFirmware still returns a full header.
        const QStringList spec = parser.value(makeFwOpt).split(':');
        server.setFirmware("*", makeFirmware(quint16(spec.value(0).toUInt()), spec.value(1), spec.value(2).toInt()));
    }
    if (parser.isSet(makeArchiveOpt)) {
        ZipBuilder::Entry script, file;
        script.name = QStringLiteral("startupd.cmd");
        // The script copies out of the folder "new", which is where the second entry is placed.
        script.data = "copy new\\*.* .\r\n";
        file.name = QStringLiteral("new/readme.txt");
        file.data = "A configurator update for trying.\n";
        if (!ZipBuilder::write(parser.value(makeArchiveOpt), {script, file})) {
            out << "cannot write " << parser.value(makeArchiveOpt) << "\n";
            return 2;
        }
    }
    // The archive just written takes precedence over --archive and is read back from disk like any
    // other.
    const QString archivePath = parser.isSet(makeArchiveOpt) ? parser.value(makeArchiveOpt) : parser.value(archiveOpt);
    // An offer needs both a version and an archive. Without --app-version a generated archive is
    // still written, but configurator checks get "up to date" and --ftp-dir has no effect.
    if (parser.isSet(appOpt) && !archivePath.isEmpty()) {
        QFile f(archivePath);
        if (!f.open(QIODevice::ReadOnly)) {
            out << "cannot read " << f.fileName() << "\n";
            return 2;
        }
        const QByteArray archive = f.readAll();
        // Only the bare file name, without folders, goes into the offer and the chunk heads.
        const QString name = QFileInfo(f.fileName()).fileName();
        server.setConfigurator(parser.value(appOpt), archive, name);
        if (parser.isSet(ftpDirOpt)) {
            // This copy has 16 filler bytes in front of the archive; the server above keeps the
            // archive without them. A failure here is only reported, and the server still starts.
            QFile prefixed(QDir(parser.value(ftpDirOpt)).filePath(name));
            if (!prefixed.open(QIODevice::WriteOnly) || prefixed.write(QByteArray(16, 'P') + archive) < 0)
                out << "cannot write " << prefixed.fileName() << "\n";
        }
    }

    // The port comes from --port, else from the settings file, else this default. A settings file
    // without the key leaves the default in place.
    quint16 port = 12358;
    if (parser.isSet(portOpt)) {
        port = quint16(parser.value(portOpt).toUInt());
    } else if (parser.isSet(settingsOpt)) {
        const QVariant stored = QSettings(parser.value(settingsOpt), QSettings::IniFormat).value("UpdateServer/Port");
        if (!stored.isNull())
            port = quint16(stored.toUInt());
    }
    if (!server.listen(port)) {
        out << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Done only after listening has worked, so a failed start leaves the settings file alone, and
    // with port 0 the port really given is stored. The inner scope destroys QSettings, which
    // writes the values out before the event loop starts.
    if (parser.isSet(writeOpt) && parser.isSet(settingsOpt)) {
        QSettings settings(parser.value(settingsOpt), QSettings::IniFormat);
        settings.setValue("UpdateServer/IP", "127.0.0.1");
        settings.setValue("UpdateServer/Port", server.port());
    }
    out << "update server on 127.0.0.1:" << server.port() << "\n";
    // The stream is buffered and the event loop runs until the program is stopped, so each message
    // is flushed to show up at once.
    out.flush();
    // The lambdas use out by reference; it lives in main, which stays in exec() while they are
    // called. Requests are printed before they are answered, so they show in silent mode too.
    QObject::connect(&server, &UpdateServer::requestReceived, [&out](const QJsonObject &request) {
        out << "request: " << QJsonDocument(request).toJson(QJsonDocument::Compact) << "\n";
        out.flush();
    });
    // Comes after the last chunk's acknowledgement, so an empty file, which has no chunks, prints
    // nothing here.
    QObject::connect(&server, &UpdateServer::transferComplete, [&out] {
        out << "transfer complete\n";
        out.flush();
    });
    return app.exec();
}
