#include "filetransfer.h"

#include "fsanswers.h"

#include <QSaveFile>

FileTransfer::FileTransfer() = default;

FileTransfer::~FileTransfer() = default;

void FileTransfer::prepareRead(const QString &devPath, const QString &localDir, const QString &name)
{
    end();
    m_devPath = devPath;
    m_localDir = localDir;
    m_devName = name;
}

bool FileTransfer::startReading(const QString &listedSize)
{
    bool known = false;
    m_size = listedSize.trimmed().toLongLong(&known);
    if (!known || m_size <= 0)
        m_size = -1;
    m_bytes.clear();
    m_done = 0;
    m_echo = Echo::Unknown;
    m_lastAnswer.clear();
    m_check = Check::None;
    m_doubt = false;
    m_localError.clear();
    // Unbuffered: a chunk the disk does not take shows at once.
    m_localFile.reset(new QSaveFile(localTarget()));
    if (!m_localFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_localError = m_localFile->errorString();
        dropLocalFile();
        return false;
    }
    m_state = State::Reading;
    return true;
}

void FileTransfer::startWriting(const QByteArray &bytes, const QString &devFolder, const QString &devName,
                                bool madeAnew)
{
    m_bytes = bytes;
    m_madeAnew = madeAnew;
    m_devPath = devFolder;
    m_devName = devName;
    m_size = bytes.size();
    m_done = 0;
    m_echo = Echo::Unknown;
    m_lastAnswer.clear();
    m_check = Check::None;
    m_doubt = false;
    m_state = State::Writing;
}

qint64 FileTransfer::nextChunk(qint64 maxPack)
{
    m_chunk = m_size < 0 ? maxPack : qMin(maxPack, m_size - m_done);
    return m_chunk;
}

bool FileTransfer::acknowledged(const QByteArray &payload, qint64 count)
{
    if (m_state == State::Reading && m_localFile) {
        // A short write is tried on once more, so a full disk reports its error.
        qint64 at = 0;
        while (at < payload.size()) {
            const qint64 written = m_localFile->write(payload.constData() + at, payload.size() - at);
            if (written <= 0) {
                m_localError = m_localFile->errorString();
                return false;
            }
            at += written;
        }
    }
    m_done += count;
    return true;
}

bool FileTransfer::saveRead()
{
    const bool saved = m_localFile && m_localFile->commit();
    if (!saved && m_localFile)
        m_localError = m_localFile->errorString();
    m_localFile.reset();
    end();
    return saved;
}

void FileTransfer::dropLocalFile()
{
    // Never committed: the temporary file goes with it, the PC file stays as it was.
    if (m_localFile)
        m_localFile->cancelWriting();
    m_localFile.reset();
}

FileTransfer::Stopped FileTransfer::end()
{
    const Stopped stopped{m_state, m_done};
    dropLocalFile();
    m_state = State::Idle;
    m_bytes.clear();
    m_done = 0;
    m_chunk = 0;
    m_madeAnew = false;
    m_echo = Echo::Unknown;
    m_lastAnswer.clear();
    m_check = Check::None;
    m_doubt = false;
    return stopped;
}

bool FileTransfer::checkDue(bool resent, bool last) const
{
    // An echoing tracker's answers tell their chunk; before that is known,
    // a second answer of the first chunk is held in doubt instead.
    if (m_doubt)
        return true;
    if (m_echo == Echo::Offsets)
        return false;
    return resent || (last && m_echo == Echo::Constant);
}

void FileTransfer::checkSent(bool resent, bool last)
{
    m_check = last ? Check::Closing : Check::AfterResend;
    m_checkResent = resent;
    m_mismatch = false;
    m_surplus = 0;
}

void FileTransfer::surplusAnswer(const QString &answer)
{
    if (m_check == Check::None)
        return;
    ++m_surplus;
    if (!m_doubt) {
        if (!m_checkResent || answer != m_lastAnswer)
            m_mismatch = true;
        return;
    }
    // A tracker that names offsets may answer every chunk twice: its answers
    // tell their chunk. Otherwise a chunk sent once is owed one more at most.
    if (m_surplus > 1) {
        if (m_echo != Echo::Offsets || FsAnswers::parseChunkWritten(answer).offset > m_doubtOffset)
            m_mismatch = true;
    } else if (answer == m_lastAnswer) {
        m_echo = Echo::Constant;
    } else {
        const FsAnswers::ChunkWritten own = FsAnswers::parseChunkWritten(answer);
        if (own.ok && own.status == 0 && own.offset == m_doubtOffset && own.count == m_doubtCount)
            m_echo = Echo::Offsets;
        else
            m_mismatch = true;
    }
}

FileTransfer::Checked FileTransfer::checkAnswered(const QString &listing)
{
    // No answer before the check's own: the one taken was the chunk's, and
    // named no offset.
    if (m_doubt && m_surplus == 0)
        m_echo = Echo::Constant;
    Checked checked{!m_mismatch, m_check == Check::Closing};
    checked.listed = judgeListing(listing, &checked.listedSize);
    m_check = Check::None;
    m_mismatch = false;
    m_doubt = false;
    m_surplus = 0;
    return checked;
}

FileTransfer::Take FileTransfer::takesOtherOffset(const QString &answer, bool resent) const
{
    switch (m_echo) {
    case Echo::Offsets:
        return Take::No;
    case Echo::Constant:
        return Take::Yes;
    case Echo::Unknown:
        break;
    }
    // An echoing tracker's answer naming another offset can only be an
    // earlier chunk's again (the very text taken before, or a stopped
    // transfer's): its own answer follows it at once.
    if (isRepeatInDoubt(answer, resent))
        return Take::Checked;
    return m_done == 0 || answer == m_lastAnswer ? Take::InDoubt : Take::Yes;
}

bool FileTransfer::isRepeatInDoubt(const QString &answer, bool resent) const
{
    return isWriting() && !resent && m_echo == Echo::Unknown && m_done > 0 && answer == m_lastAnswer;
}

void FileTransfer::answerTaken(const QString &answer, qint64 offset, bool resent)
{
    if (offset >= 0 && offset != m_done && isRepeatInDoubt(answer, resent)) {
        // Whose answer it is, the check tells before the next chunk goes.
        m_doubt = true;
        m_doubtOffset = m_done;
        m_doubtCount = FsAnswers::parseChunkWritten(answer).count;
        return;
    }
    // The first chunk's offset is 0, as a constant field may be: only a later
    // chunk tells the two kinds of tracker apart.
    if (m_echo == Echo::Unknown && (m_done > 0 || offset != 0))
        m_echo = offset == m_done ? Echo::Offsets : Echo::Constant;
    m_lastAnswer = answer;
}

// Only the file's own entry speaks of it. A file the upload made empty holds
// exactly the bytes acknowledged; one written over in place may keep the
// tail of a longer file, and a log may grow while it is read. A block file
// keeps a size of its own, and a read whose size was not listed has none to
// go by.
FileTransfer::Listed FileTransfer::judgeListing(const QString &listing, qint64 *listedSize) const
{
    const FsAnswers::Directory dir = FsAnswers::parseDirectory(listing);
    const QStringList entry = FsAnswers::fileEntry(dir, m_devName);
    if (!dir.ok || dir.status != 0 || entry.isEmpty())
        return Listed::Missing;
    if (entry.value(1).startsWith(QLatin1Char('b')) || (isReading() && openEnded()))
        return Listed::Agrees;
    bool known = false;
    *listedSize = entry.value(2).trimmed().toLongLong(&known);
    if (!known || *listedSize < 0) {
        *listedSize = -1;
        return Listed::NoSize;
    }
    const bool agrees = *listedSize == m_done || (*listedSize > m_done && !(isWriting() && m_madeAnew));
    return agrees ? Listed::Agrees : Listed::OtherSize;
}
