#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The tracker's own small file system, in memory: directories, plain files and
// block files, reached with RdDir, RdFile, WrFile, MkFile, RmFile, MvFile after
// FsLogin with the access code. Answers carry a status number: 0 success,
// 1 error, 3 login required (every file command before FsLogin with the code).
//
// A transfer fault makes the chunk answers (RdFile, WrFile) misbehave from the
// given chunk on, counted from when it was set, until it is set to None:
//   ShortAck     a count one below the bytes delivered (read) or taken (write;
//                only those bytes are kept)
//   OverAck      a count one above them
//   ZeroAck      a count of 0 (a write keeps nothing)
//   ErrorStatus  status 1
//   Silent       no answer at all (a write keeps nothing)
class TrackerFileSystem
{
public:
    enum class TransferFault { None, ShortAck, OverAck, ZeroAck, ErrorStatus, Silent };

    TrackerFileSystem() { reset(); }

    void setTransferFault(TransferFault fault, int fromChunk = 0)
    {
        m_fault = fault;
        m_faultFromChunk = fromChunk;
        m_chunksSinceFault = 0;
    }
    TransferFault transferFault() const { return m_fault; }
    // A tracker that moves at most `bytes` per chunk, whatever is asked or
    // sent: it delivers and takes that many and acknowledges them (0: no limit
    // below the 4096 bytes any chunk is capped at).
    void setChunkLimit(int bytes) { m_chunkLimit = bytes; }
    // A firmware that says `word` (such as "OK") in place of status 0 in
    // every file answer; empty: the number.
    void setSuccessWord(const QString &word) { m_successWord = word; }
    // Names for the command line: none, short, over, zero, error, silent.
    static bool parseTransferFault(const QString &name, TransferFault *fault);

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
    // The path in canonical form; an existing entry is found without regard
    // to case, as the tracker's file system does.
    QString normalized(const QString &path) const;
    static QString parentOf(const QString &path);
    QString plainAnswer(const QString &command, const QString &accessCode);
    static QString nameOf(const QString &path);
    QString listing(const QString &dir) const;
    QString entryText(const QString &path) const;

    QString readDir(const QString &arg) const;
    QString readFile(const QString &arg);
    // The fault that applies to this chunk answer (None before its chunk).
    TransferFault chunkFault();
    QString writeFile(const QString &arg);
    QString makeFile(const QString &arg);
    QString removeFile(const QString &arg);
    QString moveFile(const QString &arg);

    QMap<QString, Entry> m_entries; // by normalized path; "/" is the root
    bool m_loggedIn = false;
    TransferFault m_fault = TransferFault::None;
    int m_faultFromChunk = 0;
    int m_chunksSinceFault = 0;
    int m_chunkLimit = 0;
    QString m_successWord;
};
