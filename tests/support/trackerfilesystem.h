#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The tracker's own small file system, in memory: directories, plain files and
// block files, reached with RdDir, RdFile, WrFile, MkFile, RmFile, MvFile after
// FsLogin with the access code. Answers carry a status number: 0 success,
// 1 error, 3 (RdDir only) login required.
class TrackerFileSystem
{
public:
    TrackerFileSystem() { reset(); }

    // A fresh tree: /flash/ with a block file, /sd/ with a text log of a few
    // chunks and an empty file; logged out.
    void reset();

    static bool isFileCommand(const QString &command);
    QString answer(const QString &command, const QString &accessCode);

    bool loggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool on) { m_loggedIn = on; }
    bool exists(const QString &path) const { return m_entries.contains(normalized(path)); }
    QByteArray fileData(const QString &path) const { return m_entries.value(normalized(path)).data; }
    QString attributes(const QString &path) const { return m_entries.value(normalized(path)).attributes; }
    void putFile(const QString &path, const QByteArray &data, const QString &attributes = QStringLiteral("-rw-rw-rw-"));
    void makeDirectory(const QString &path);

private:
    struct Entry {
        QString attributes;
        QByteArray data;
        bool isDir() const { return attributes.startsWith(QLatin1Char('d')); }
    };
    static QString normalized(const QString &path);
    static QString parentOf(const QString &path);
    static QString nameOf(const QString &path);
    QString listing(const QString &dir) const;
    QString entryText(const QString &path) const;

    QString readDir(const QString &arg) const;
    QString readFile(const QString &arg) const;
    QString writeFile(const QString &arg);
    QString makeFile(const QString &arg);
    QString removeFile(const QString &arg);
    QString moveFile(const QString &arg);

    QMap<QString, Entry> m_entries; // by normalized path; "/" is the root
    bool m_loggedIn = false;
};
