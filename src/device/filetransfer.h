#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

// A file read from or written to the tracker in chunks, one request in
// flight: where it stands, the bytes so far and the chunk asked for or sent.
// The link sends the requests and checks the answers against it.
class FileTransfer
{
public:
    enum class State { Idle, Reading, Writing };

    FileTransfer();
    ~FileTransfer();
    FileTransfer(const FileTransfer &) = delete;
    FileTransfer &operator=(const FileTransfer &) = delete;

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    bool isReading() const { return m_state == State::Reading; }
    bool isWriting() const { return m_state == State::Writing; }

    // A read of `devPath` into `localDir` (ending in "/") as `name`; it runs
    // once the listed size is known.
    void prepareRead(const QString &devPath, const QString &localDir, const QString &name);
    // The read runs; a size that is no number reads until a chunk comes short.
    // Its bytes go as they come to a temporary file beside the PC file, so
    // only the disk bounds a read; false when that file cannot be made
    // (localError() says why), and nothing runs.
    bool startReading(const QString &listedSize);
    // `bytes` go to `devFolder` + `devName`: into a file the upload made
    // empty just before (`madeAnew`), else over the file in place.
    void startWriting(const QByteArray &bytes, const QString &devFolder, const QString &devName, bool madeAnew);

    // The next chunk: it starts where the acknowledged bytes end.
    qint64 nextChunk(qint64 maxPack);
    QByteArray chunkBytes() const { return m_bytes.mid(int(m_done), int(m_chunk)); }
    // A read's bytes are written at once; false when the PC file does not take
    // them all (a full disk): the read cannot go on.
    bool acknowledged(const QByteArray &payload, qint64 count);
    // A whole read takes its PC file's name, replacing one that was there;
    // false when it cannot. The read ends either way.
    bool saveRead();
    QString localError() const { return m_localError; }
    bool isComplete() const { return m_size >= 0 && m_done == m_size; }

    bool openEnded() const { return m_size < 0; }
    qint64 size() const { return m_size; }
    qint64 done() const { return m_done; }
    qint64 chunk() const { return m_chunk; }
    QString devPath() const { return m_devPath; }
    QString devName() const { return m_devName; }
    QString localTarget() const { return m_localDir + m_devName; }

    // Whether the tracker names each chunk's offset in its answers (the
    // protocol leaves the field unused), learnt from this transfer's answers.
    enum class Echo { Unknown, Offsets, Constant };
    Echo echo() const { return m_echo; }
    // Whether an answer naming another offset than the chunk in flight's is
    // its answer. From a tracker that echoes offsets never; from one that
    // does not, always. Until that is known, an answer on the first chunk or
    // one just like the answer taken before may be an earlier chunk's answer
    // again: in doubt (taken only if the chunk's own answer does not follow).
    // A write chunk sent once whose answer is the one taken before is taken
    // at once instead, and the check before the next chunk tells whose it was
    // (Checked): a read would have stored the bytes by then.
    enum class Take { No, Yes, InDoubt, Checked };
    Take takesOtherOffset(const QString &answer, bool resent) const;
    // The chunk in flight took `answer`, which named `offset` (-1: none).
    void answerTaken(const QString &answer, qint64 offset, bool resent);

    // On a tracker whose answers name no offset, an answer owed to a chunk
    // sent twice (a time-out's re-send, a tracker answering twice) would be
    // taken for the next chunk. The check is a request of another kind: its
    // own answer comes only after every chunk answer owed before it. It is
    // due once a re-sent chunk is answered, and before a transfer from such
    // a tracker is told done (`last`).
    bool checkDue(bool resent, bool last) const;
    void checkSent(bool resent, bool last);
    bool isChecking() const { return m_check != Check::None; }
    // A chunk answer came while the check was in flight. Only a re-sent
    // chunk's second answer is owed: the very text its first one was. After
    // an answer taken in doubt, one more answer may come: that text again
    // (the tracker names no offsets) or the chunk's own naming its offset
    // with the same count (it does, and the first was a copy).
    void surplusAnswer(const QString &answer);
    // The check is answered with `listing`, the file's own entry: whether
    // every chunk had its own answer, whether the transfer ends with it, and
    // whether the file the tracker lists holds the bytes it acknowledged
    // (`listedSize` as listed, -1 when not a number; Missing: no entry of
    // this file's name; NoSize: its size is missing or no number).
    enum class Listed { Agrees, Missing, NoSize, OtherSize };
    struct Checked {
        bool matched = false;
        bool last = false;
        Listed listed = Listed::Agrees;
        qint64 listedSize = -1;
    };
    Checked checkAnswered(const QString &listing);

    // The one end of a transfer, done or not: the bytes go, and so does a
    // read's file unless saved. What stood when it ended comes back (nothing
    // running: Idle).
    struct Stopped {
        State was = State::Idle;
        qint64 done = 0;
    };
    Stopped end();

private:
    void dropLocalFile();
    Listed judgeListing(const QString &listing, qint64 *listedSize) const;
    bool isRepeatInDoubt(const QString &answer, bool resent) const;

    State m_state = State::Idle;
    QByteArray m_bytes;   // write: the PC file's bytes
    std::unique_ptr<QSaveFile> m_localFile;   // read: the PC file, until saved
    QString m_localError;
    QString m_devPath;    // read: the tracker file; write: its folder
    QString m_devName;
    QString m_localDir;   // read: the PC folder
    qint64 m_size = -1;   // -1: read until a short chunk
    qint64 m_done = 0;    // acknowledged so far
    qint64 m_chunk = 0;   // bytes asked for or sent by the request in flight
    bool m_madeAnew = false;   // write: into a file made empty for it
    Echo m_echo = Echo::Unknown;
    QString m_lastAnswer; // the chunk answer taken last
    enum class Check { None, AfterResend, Closing };
    Check m_check = Check::None;
    bool m_checkResent = false;   // the chunk answered before the check went twice
    bool m_mismatch = false;      // the check saw an answer no chunk was owed
    // The chunk answered last took the answer before it again, in doubt:
    // the check tells whose it was. Its offset and the count taken.
    bool m_doubt = false;
    qint64 m_doubtOffset = 0;
    qint64 m_doubtCount = 0;
    int m_surplus = 0;            // chunk answers the check saw
};
