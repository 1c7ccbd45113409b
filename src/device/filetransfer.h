#pragma once
#include <QByteArray>
#include <QString>

// A file read from or written to the tracker in chunks, one request in
// flight: where it stands, the bytes so far and the chunk asked for or sent.
// The link sends the requests and checks the answers against it.
class FileTransfer
{
public:
    enum class State { Idle, Reading, Writing };
    // A read without a known size (a block file) that brings more than this
    // has no end a tracker's file could have.
    static constexpr qint64 kMaxOpenEndedBytes = 8 * 1024 * 1024;

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    bool isReading() const { return m_state == State::Reading; }
    bool isWriting() const { return m_state == State::Writing; }

    // A read of `devPath` into `localDir` (ending in "/") as `name`; it runs
    // once the listed size is known.
    void prepareRead(const QString &devPath, const QString &localDir, const QString &name);
    // The read runs; a size that is no number reads until a chunk comes short.
    void startReading(const QString &listedSize);
    // `bytes` go to `devFolder` + `devName`.
    void startWriting(const QByteArray &bytes, const QString &devFolder, const QString &devName);

    // The next chunk: it starts where the acknowledged bytes end.
    qint64 nextChunk(qint64 maxPack);
    QByteArray chunkBytes() const { return m_bytes.mid(int(m_done), int(m_chunk)); }
    void acknowledged(const QByteArray &payload, qint64 count);
    bool isComplete() const { return m_size >= 0 && m_done == m_size; }

    bool openEnded() const { return m_size < 0; }
    qint64 size() const { return m_size; }
    qint64 done() const { return m_done; }
    qint64 chunk() const { return m_chunk; }
    QString devPath() const { return m_devPath; }
    QString devName() const { return m_devName; }
    QString localTarget() const { return m_localDir + m_devName; }
    const QByteArray &bytes() const { return m_bytes; }

    // The one end of a transfer, done or not: the bytes go. What stood when
    // it ended comes back (nothing running: Idle).
    struct Stopped {
        State was = State::Idle;
        qint64 done = 0;
    };
    Stopped end();

private:
    State m_state = State::Idle;
    QByteArray m_bytes;
    QString m_devPath;    // read: the tracker file; write: its folder
    QString m_devName;
    QString m_localDir;   // read: the PC folder
    qint64 m_size = -1;   // -1: read until a short chunk
    qint64 m_done = 0;    // acknowledged so far
    qint64 m_chunk = 0;   // bytes asked for or sent by the request in flight
};
