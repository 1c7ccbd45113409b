#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

// Installs a configurator update that the update client saved as
// updates/update.zip beside the executable: unpacks it into updates/, entry
// by entry and only there, prepares the command script updates/startupd.cmd
// that it brings so that it runs in the program's folder, and hands the script
// to the platform (which starts it and ends the program, or leaves the
// installation to the user where such a script cannot run).
class UpdateUnpacker : public QObject
{
    Q_OBJECT
public:
    enum Result { NoArchive, Refused, Started, LeftToUser, NotStarted };
    Q_ENUM(Result)

    // Limits of an archive that is unpacked at all.
    static constexpr qint64 kMaxTotalBytes = 512LL * 1024 * 1024;
    static constexpr int kMaxEntries = 10000;

    explicit UpdateUnpacker(QObject *parent = nullptr);

    QWidget *dialogParent = nullptr;

    // The two lines put in front of the script: "@echo off", then a change to
    // the program's folder (backslashes, code page 866), each ended by CR LF.
    static QByteArray scriptHeader(const QString &programFolder);
    // The header, then `content` with CR LF line ends only.
    static QByteArray prepareScript(const QByteArray &content, const QString &programFolder);
    // Writes every entry of `archive` below `folder`. Entries are streamed
    // into a temporary folder beside `folder`, each checked against its
    // declared size and CRC-32; only a wholly sound archive is then moved into
    // place. An archive with an entry that is absolute, climbs out with "..",
    // is a link, is damaged or unpacks to more than it declares (or than the
    // limits) is refused as a whole, and `folder` stays as it was.
    static bool extractArchive(const QString &archive, const QString &folder, QString *why);

public slots:
    // Unpacks and starts the update; reports through finished() unless the
    // program has ended.
    void startUpdate();

signals:
    void finished(UpdateUnpacker::Result result, QString detail);
};
