#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

// Installs a configurator update that the update client saved as
// updates/update.zip beside the executable: unpacks it into a new updates/
// that takes the old one's place only when whole, with the command script
// updates/startupd.cmd that it brings prepared so that it runs in the
// program's folder, and hands the script to the platform (which starts it
// and ends the program, or leaves the installation to the user where such a
// script cannot run).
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
    // The archive's name in updates/ and the start script it brings there.
    static const QString kArchiveName;
    static const QString kScriptName;

    // Judges `archive` whole, reading every entry, and writes nothing. It is
    // refused when an entry is absolute, climbs out with "..", is a link,
    // is encrypted, is damaged or unpacks to more than it declares (or than
    // the limits), when two entries would be one path as a file and as a
    // folder, when an entry would take the archive's own name, and when the
    // start script is a folder.
    static bool checkArchive(const QString &archive, QString *why);
    // Unpacks `archive` into a temporary folder beside `folder`, judging it as
    // checkArchive does, prepares its start script there for `programFolder`
    // (the header alone when it brings none), and only when all of that is
    // whole puts the new folder in the place of `folder`, taking the archive
    // along when it lies there. Anything refused or failed on the way leaves
    // `folder` as it was.
    static bool installArchive(const QString &archive, const QString &folder, const QString &programFolder,
                               QString *why);

public slots:
    // Unpacks and starts the update; reports through finished() unless the
    // program has ended.
    void startUpdate();

signals:
    void finished(UpdateUnpacker::Result result, QString detail);
};
