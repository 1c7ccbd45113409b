#include "filetransfer.h"

void FileTransfer::prepareRead(const QString &devPath, const QString &localDir, const QString &name)
{
    end();
    m_devPath = devPath;
    m_localDir = localDir;
    m_devName = name;
}

void FileTransfer::startReading(const QString &listedSize)
{
    bool known = false;
    m_size = listedSize.trimmed().toLongLong(&known);
    if (!known || m_size <= 0)
        m_size = -1;
    m_bytes.clear();
    m_done = 0;
    m_state = State::Reading;
}

void FileTransfer::startWriting(const QByteArray &bytes, const QString &devFolder, const QString &devName)
{
    m_bytes = bytes;
    m_devPath = devFolder;
    m_devName = devName;
    m_size = bytes.size();
    m_done = 0;
    m_state = State::Writing;
}

qint64 FileTransfer::nextChunk(qint64 maxPack)
{
    m_chunk = m_size < 0 ? maxPack : qMin(maxPack, m_size - m_done);
    return m_chunk;
}

void FileTransfer::acknowledged(const QByteArray &payload, qint64 count)
{
    if (m_state == State::Reading)
        m_bytes.append(payload);
    m_done += count;
}

FileTransfer::Stopped FileTransfer::end()
{
    const Stopped stopped{m_state, m_done};
    m_state = State::Idle;
    m_bytes.clear();
    m_done = 0;
    m_chunk = 0;
    return stopped;
}
