#pragma once
// Stands in for the device link's file system in the page and firmware upload
// tests: the link's slot names, the command texts it sends for each, and
// answers from the simulated tracker's file system (logged in). Transfers run
// at once, chunk by chunk, and end with their own end and the states the link
// reports; the login and the image removal end with their step's end. While
// the flag `updateMode` reads is set, file writes go to /flash/update.bin and
// end without a listing, as the link's firmware mode does.
#include "device/fsanswers.h"
#include "trackerfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <functional>
#include <utility>

class FakeFileLink : public QObject
{
    Q_OBJECT
public:
    TrackerFileSystem fs;
    QStringList commands;   // as the link writes them
    int aborts = 0;
    int chunk = 1024;
    QString accessCode = QStringLiteral("0000");
    std::function<bool()> updateMode;
    // Commands (by their first word) the tracker refuses with status 1.
    QStringList refusedWords;
    // A login the tracker leaves unanswered: it does not end until the link does.
    bool silentLogin = false;
    // Called after each chunk written; an abort requested meanwhile ends the
    // write as if it were complete, as the link does.
    std::function<void(int chunkIndex)> chunkWritten;

    FakeFileLink()
    {
        fs.setLoggedIn(true);
    }

signals:
    void setRootDirectories(QList<QStringList> entries);
    void changeDeviceStatus(int state);
    // A transfer's own end, before its state code, as the link reports it (0 done, 1 failed).
    void fileTransferEnded(bool writing, int end, QString why, qint64 done, qint64 size);
    // A step's own end (FileStep, StepEnd: 0 done, 1 refused).
    void fileStepEnded(int step, int end, QString why);
    void linkEnded();
    void listingRefused(QString status, bool accessRefused);

public slots:
    void getRootDirectories() { list(QStringLiteral("/")); }
    void readDirectory(QString dir) { list(dir); }
    void makeDirectory(QString dir, QString name) { change(dir, "MkFile " + dir + name + ",drw-rw-rw-,0"); }
    void makeFile(QString dir, QString name) { change(dir, "MkFile " + dir + name); }
    void delFile(QString dir, QString name) { change(dir, "RmFile " + dir + name); }
    void renameFile(QString dir, QString oldName, QString newName)
    {
        change(dir, "MvFile " + dir + oldName + "," + dir + newName);
    }
    void moveFile(QString dir, QString oldPath, QString newPath) { change(dir, "MvFile " + oldPath + "," + newPath); }
    void abortReadOrWrite()
    {
        ++aborts;
        abortPending = true;
    }
    void loginFs(QString code)
    {
        if (silentLogin) {
            commands << "FsLogin " + code;
            return;
        }
        const bool ok = status(send("FsLogin " + code), "FSLOGIN=") == 0;
        emit fileStepEnded(0, ok ? 0 : 1, ok ? QString() : QStringLiteral("refused"));
        if (ok)
            emit changeDeviceStatus(28);
    }
    // Only the part of an image a failed write left is removed.
    void removePartialImage()
    {
        if (std::exchange(partialImage, false))
            change(QStringLiteral("/flash/"), QStringLiteral("RmFile /flash/update.bin"));
        emit fileStepEnded(5, 0, QString());
    }
    void reloadDevice() { commands << QStringLiteral("RELOAD"); }

    void getFileProperties(QString path, QString pcFolder)
    {
        const QString name = path.mid(path.lastIndexOf('/') + 1);
        if (status(send("RdDir " + path), "RDDIR=") != 0) {
            emit fileTransferEnded(false, 1, QStringLiteral("listing refused"), 0, -1);
            emit changeDeviceStatus(24);
            return;
        }
        emit changeDeviceStatus(20);
        QByteArray bytes;
        for (;;) {
            const QString answer = send(QStringLiteral("RdFile %1,%2,%3").arg(path).arg(bytes.size()).arg(chunk));
            if (status(answer, "RDFILE=") != 0) {
                emit fileTransferEnded(false, 1, QStringLiteral("refused"), bytes.size(), -1);
                emit changeDeviceStatus(24);
                return;
            }
            const QByteArray part = QByteArray::fromBase64(answer.section(';', 1).toLatin1());
            bytes += part;
            if (part.size() < chunk)
                break;
        }
        QFile out(pcFolder + (pcFolder.endsWith('/') ? "" : "/") + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        out.close();
        emit fileTransferEnded(false, 0, QString(), bytes.size(), bytes.size());
        emit changeDeviceStatus(22);
    }
    void makeFileBeforeWrite(QString dir, QString pcPath)
    {
        const QString command = firmwareMode() ? QStringLiteral("MkFile /flash/update.bin")
                                               : "MkFile " + dir + QFileInfo(pcPath).fileName() + ",-rw-rw-rw-,0";
        if (status(send(command), "MKFILE=") == 0)
            writeFileToDevice(dir, pcPath);
        else
            refuseUpload(QStringLiteral("MkFile refused"));
    }
    void delFileBeforeWrite(QString dir, QString pcPath)
    {
        const QString command = firmwareMode() ? QStringLiteral("RmFile /flash/update.bin")
                                               : "RmFile " + dir + QFileInfo(pcPath).fileName();
        if (status(send(command), "RMFILE=") == 0)
            makeFileBeforeWrite(dir, pcPath);
        else
            refuseUpload(QStringLiteral("RmFile refused"));
    }
    void writeFileToDevice(QString dir, QString pcPath)
    {
        QFile in(pcPath);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        const bool firmware = firmwareMode();
        const QString target =
            firmware ? QStringLiteral("/flash/update.bin") : dir + pcPath.mid(pcPath.lastIndexOf('/') + 1);
        abortPending = false;
        emit changeDeviceStatus(21);
        for (int done = 0, index = 0; done < bytes.size() || done == 0; ++index) {
            const QByteArray part = bytes.mid(done, chunk);
            if (status(send(QStringLiteral("WrFile %1,%2,%3;").arg(target).arg(done).arg(part.size())
                            + QString::fromLatin1(part.toBase64())),
                       "WRFILE=")
                != 0) {
                partialImage = firmware;
                emit fileTransferEnded(true, 1, QStringLiteral("refused"), done, bytes.size());
                emit changeDeviceStatus(25);
                return;
            }
            done += part.size();
            if (chunkWritten)
                chunkWritten(index);
            if (part.isEmpty() || abortPending)
                break;
        }
        emit fileTransferEnded(true, 0, QString(), bytes.size(), bytes.size());
        emit changeDeviceStatus(23);
        if (!firmware)
            list(dir);
    }

private:
    void refuseUpload(const QString &why)
    {
        emit fileTransferEnded(true, 1, why, 0, -1);
        emit changeDeviceStatus(25);
    }
    bool abortPending = false;
    bool partialImage = false;
    bool firmwareMode() const { return updateMode && updateMode(); }
    QString send(const QString &command)
    {
        commands << command;
        const QString word = command.section(' ', 0, 0);
        if (refusedWords.contains(word))
            return word.toUpper() + QStringLiteral("=1");
        return fs.answer(command, accessCode);
    }
    static int status(const QString &answer, const QString &prefix)
    {
        return answer.startsWith(prefix) ? answer.mid(prefix.size()).section(QRegExp("[,;.]"), 0, 0).toInt() : -1;
    }
    void list(const QString &dir)
    {
        const QString answer = send("RdDir " + dir);
        if (status(answer, "RDDIR=") != 0) {
            emit listingRefused(answer, false);
            return;
        }
        emit setRootDirectories(FsAnswers::parseDirectory(answer).entries);
    }
    void change(const QString &dir, const QString &command)
    {
        const QString answer = send(command);
        if (status(answer, answer.left(answer.indexOf('=') + 1)) == 0)
            list(dir);
    }
};
