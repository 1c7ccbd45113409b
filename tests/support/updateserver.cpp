/*
 * Plays the sending side of an update exchange over loopback TCP, with faults that tests can
 * switch on. Each connection gets a Session keyed by its socket, and onReadyRead runs that
 * session's inbox through a loop with two states: waiting for a JSON request, or waiting for the
 * answer to the chunk in flight. A request goes to handleRequest, which may start a transfer; from
 * then on the client's answers drive sendChunk. Behaviour, chunk size and trickle rate are shared
 * by the sessions. The chunk size must stay the same during a transfer, because the chunk count is
 * worked out once at its start.
 */
#include "updateserver.h"

#include <limits>
#include <utility>

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

// State of one connection, made in onConnection and deleted when its socket disconnects or the
// server is destroyed. Callbacks hold the socket and look the session up in m_sessions, so they
// notice when it has gone.
struct UpdateServer::Session
{
    QTcpSocket *socket = nullptr;
    // Bytes received but not yet used; part of a request or acknowledgement stays here until the
    // rest arrives.
    QByteArray inbox;
    QByteArray file;
    QString name;
    int chunk = 0;          // index of the chunk awaiting its acknowledgement
    int chunkCount = 0;
    bool transferring = false;
    // Set once this transfer's one-off fault has happened, so that the same chunk goes out intact
    // the next time.
    bool faultDone = false;
    bool repeatPending = false;
    QByteArray expectedAck;
    QByteArray trickling;      // of a file part, what is still to go out slowly
    QTimer *trickle = nullptr;
};

UpdateServer::UpdateServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &UpdateServer::onConnection);
}

UpdateServer::~UpdateServer()
{
    // The sockets are not deleted here: they are children of m_server, which is destroyed with
    // this object.
    qDeleteAll(m_sessions);
}

bool UpdateServer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // Kept because port 0 is replaced by the port really given, and setRefusing(false) must open
    // that same one again.
    m_port = m_server->serverPort();
    return true;
}

void UpdateServer::setRefusing(bool refusing)
{
    // Closing only ends the listening; connections already accepted carry on.
    if (refusing)
        m_server->close();
    else if (!m_server->isListening())
        m_server->listen(QHostAddress::LocalHost, m_port);
}

void UpdateServer::setFirmware(const QString &model, const QByteArray &image)
{
    m_firmware.insert(model, image);
}

void UpdateServer::setConfigurator(const QString &version, const QByteArray &archive, const QString &fileName)
{
    m_swVersion = version;
    m_archive = archive;
    m_archiveName = fileName;
}

void UpdateServer::setBehaviour(Behaviour behaviour, int faultChunk)
{
    m_behaviour = behaviour;
    m_faultChunk = faultChunk;
}

void UpdateServer::release()
{
    m_holdFrom = -1;
    // Answering works on a list of its own, and m_held is already empty when the first answer goes
    // out.
    const auto held = std::exchange(m_held, {});
    for (const auto &request : held) {
        // The QPointer is null once its socket is destroyed, and the lookup fails once the session
        // has ended, so requests from lost connections are skipped. Under Silent the held requests
        // are dropped unanswered.
        Session *s = request.first ? m_sessions.value(request.first) : nullptr;
        if (s && m_behaviour != Behaviour::Silent)
            handleRequest(*s, request.second);
    }
}

bool UpdateServer::isNewer(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'));
    const QStringList y = b.split(QLatin1Char('.'));
    // Parts compare as numbers, so 1.2.10 is newer than 1.2.9. A missing or non-numeric part
    // counts as 0, so 1.2 and 1.2.0 are equal and neither is newer.
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int p = x.value(i).toInt();
        const int q = y.value(i).toInt();
        if (p != q)
            return p > q;
    }
    return false;
}

QString UpdateServer::firmwareVersion(const QByteArray &image)
{
    // The header takes 15 bytes: the marker in 0-1, "VERSION" with its closing NUL in 2-9, the
    // device type in 10-11 and the three version numbers in 12-14.
    if (image.size() < 15 || qFromLittleEndian<quint16>(image.constData()) != 0xAA55
        || image.mid(2, 8) != QByteArray("VERSION", 8))
        return QString();
    return QStringLiteral("%1.%2.%3").arg(quint8(image.at(12))).arg(quint8(image.at(13))).arg(quint8(image.at(14)));
}

// Closed once the handler that decided it has returned: closing may end the session.
void UpdateServer::closeLater(QTcpSocket *socket)
{
    // disconnectFromHost first sends what is already written, so a refusal text still reaches the
    // client.
    QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
}

void UpdateServer::onConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *s = new Session;
        s->socket = socket;
        m_sessions.insert(socket, s);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            delete m_sessions.take(socket);
            // Not deleted at once, because the socket is still emitting the signal being handled.
            socket->deleteLater();
        });
    }
}

void UpdateServer::onReadyRead(QTcpSocket *socket)
{
    Session *s = m_sessions.value(socket);
    if (!s)
        return;
    s->inbox += socket->readAll();
    // TCP keeps no message borders: one read may bring several messages or half of one. The loop
    // goes on until the inbox holds nothing complete.
    for (;;) {
        if (s->transferring) {
            // The client's answer to the chunk in flight.
            if (s->inbox.startsWith("WRFILE=1")) {
                s->inbox.remove(0, 8);
                m_acks << QStringLiteral("WRFILE=1");
                if (m_behaviour == Behaviour::WrongOffsetThenClose) {
                    closeLater(socket);
                    return;
                }
                // The chunk index has not moved, so this sends the same part of the file again.
                sendChunk(*s, false);
                continue;
            }
            if (s->inbox.startsWith(s->expectedAck)) {
                s->inbox.remove(0, s->expectedAck.size());
                m_acks << QString::fromLatin1(s->expectedAck);
                if (m_behaviour == Behaviour::RepeatChunk && s->chunk == m_faultChunk && !s->faultDone) {
                    s->faultDone = true;
                    sendChunk(*s, false);   // as if the acknowledgement had been lost
                    continue;
                }
                // Moves on only after the acknowledgement, which keeps a single chunk in flight.
                ++s->chunk;
                if (s->chunk < s->chunkCount) {
                    sendChunk(*s, false);
                } else {
                    s->transferring = false;
                    if (m_behaviour != Behaviour::CompleteWithLastChunk)
                        socket->write("complite");
                    emit transferComplete();
                }
                continue;
            }
            return;   // more of the answer to come
        }
        if (s->inbox.isEmpty())
            return;
        // A request: one JSON object without a terminator.
        int depth = 0;
        // Finds the end of the outermost object by counting braces outside strings: {"a":{"b":1}}
        // takes the depth through 1, 2, 1, 0 and gives end 13. An unfinished object is scanned
        // again from its start when more bytes come.
        int end = -1;
        bool inString = false;
        for (int i = 0; i < s->inbox.size() && end < 0; ++i) {
            const char c = s->inbox.at(i);
            if (c == '"')
                inString = !inString;
            else if (!inString && c == '{')
                ++depth;
            else if (!inString && c == '}' && --depth == 0)
                end = i + 1;
        }
        if (end < 0)
            return;
        const QJsonObject request = QJsonDocument::fromJson(s->inbox.left(end)).object();
        s->inbox.remove(0, end);
        m_requests << request;
        // Emitted before the decision to hold or keep silent, so requests left unanswered are
        // reported too.
        emit requestReceived(request);
        // The request is already counted here: after holdFrom(1) the first gives 1 > 1 and is
        // answered, the second 2 > 1 and is held.
        if (m_holdFrom >= 0 && m_requests.size() > m_holdFrom)
            m_held.append({socket, request});
        else if (m_behaviour != Behaviour::Silent)
            handleRequest(*s, request);
    }
}

void UpdateServer::handleRequest(Session &s, const QJsonObject &request)
{
    if (m_behaviour == Behaviour::RefuseRequest) {
        s.socket->write("{\"error\":\"request refused\"}");
        closeLater(s.socket);
        return;
    }
    const QString type = request.value(QLatin1String("type")).toString();
    const QJsonObject params = request.value(QLatin1String("params")).toObject();
    if (type == QLatin1String("download")) {
        startTransfer(s, m_archive, m_archiveName);
        return;
    }
    if (params.contains(QLatin1String("fw"))) {
        const QString model = params.value(QLatin1String("dev")).toString();
        // A model without its own image gets the "*" one; if there is none either, the image is
        // empty and the answer is "up to date".
        const QByteArray image = m_firmware.contains(model) ? m_firmware.value(model) : m_firmware.value("*");
        // An image without a readable version is sent as it is: the client must judge it.
        const QString version = firmwareVersion(image);
        if (!image.isEmpty() && (version.isEmpty() || isNewer(version, params.value(QLatin1String("fw")).toString())))
            startTransfer(s, image, QStringLiteral("update.bin"));
        else
            s.socket->write("{\"fw\":\"up to date\"}");
        return;
    }
    if (params.contains(QLatin1String("sw"))) {
        if (!m_swVersion.isEmpty() && isNewer(m_swVersion, params.value(QLatin1String("sw")).toString())) {
            // Only the offer uses the announced size; a download still sends the archive as it is.
            const qint64 size = m_announcedSize >= 0 ? m_announcedSize : m_archive.size();
            s.socket->write(QStringLiteral("{\"sw\":\"%1\",\"size\":%2,\"params\":{\"fileName\":\"%3\"}}")
                                .arg(m_swVersion)
                                .arg(size)
                                .arg(m_archiveName)
                                .toUtf8());
        } else {
            s.socket->write("{\"sw\":\"up to date\"}");
        }
    }
}

void UpdateServer::startTransfer(Session &s, const QByteArray &file, const QString &name)
{
    s.file = file;
    s.name = name;
    s.chunk = 0;
    // Rounds up: with chunks of 1000, 2500 bytes give 3499 / 1000 = 3, 2000 give 2, and an empty
    // file gives 0.
    s.chunkCount = int((file.size() + m_chunkSize - 1) / m_chunkSize);
    s.faultDone = false;
    s.transferring = s.chunkCount > 0;
    // With no chunk there is no acknowledgement to wait for, so the end goes out at once and
    // transferComplete is not emitted.
    if (!s.transferring) {
        s.socket->write("complite");
        return;
    }
    sendChunk(s, false);
}

void UpdateServer::sendChunk(Session &s, bool)
{
    // In a file of 2500 bytes with chunks of 1000, chunk 2 starts at 2000 and mid() returns the
    // 500 bytes left.
    const int offset = s.chunk * m_chunkSize;
    QByteArray data = s.file.mid(offset, m_chunkSize);
    QByteArray offsetField = QByteArray::number(offset);
    const bool faultNow = s.chunk == m_faultChunk && !s.faultDone;
    if (m_behaviour == Behaviour::CloseMidTransfer && faultNow) {
        closeLater(s.socket);
        return;
    }
    if (m_behaviour == Behaviour::FarOffsetChunk && faultNow) {
        s.faultDone = true;
        offsetField = QByteArray::number(std::numeric_limits<qint64>::max());
    }
    if (m_behaviour == Behaviour::WrongOffsetThenClose && faultNow)
        offsetField = QByteArray::number(offset + m_chunkSize);
    const QByteArray head =
        "WRFILE " + s.name.toUtf8() + ',' + offsetField + ',' + QByteArray::number(data.size()) + ';';
    // Built from the true offset and full count, before a fault shortens the data and whatever
    // offset the head carries.
    s.expectedAck = "WRFILE=0," + QByteArray::number(offset) + ',' + QByteArray::number(data.size());
    if (m_behaviour == Behaviour::BadChunk && s.chunk == m_faultChunk && !s.faultDone) {
        s.faultDone = true;
        data.chop(1);   // the head still announces the full count
    }
    const QByteArray packet = head + data.toBase64();
    // Chunks sent again count as well.
    ++m_chunksSent;
    const bool last = s.chunk == s.chunkCount - 1;
    if (m_behaviour == Behaviour::SplitChunks) {
        const int half = packet.size() / 2;
        s.socket->write(packet.left(half));
        // Hands the first half to the system before the second is written, so the client may see
        // them as separate reads.
        s.socket->flush();
        s.socket->write(packet.mid(half));
    } else if (m_behaviour == Behaviour::CompleteWithLastChunk && last) {
        s.socket->write(packet + "complite");
    } else {
        writePart(s, packet);
    }
}

void UpdateServer::writePart(Session &s, const QByteArray &bytes)
{
    if (m_trickleRate <= 0) {
        s.socket->write(bytes);
        return;
    }
    s.trickling += bytes;
    if (!s.trickle) {
        // Made once per session and owned by the socket, so it ends with it. It keeps running
        // between chunks, and a tick with nothing queued does nothing.
        s.trickle = new QTimer(s.socket);
        QTcpSocket *socket = s.socket;
        connect(s.trickle, &QTimer::timeout, socket, [this, socket] {
            Session *session = m_sessions.value(socket);
            if (!session || session->trickling.isEmpty())
                return;
            // A tenth of the rate for each 100 ms tick: 500 bytes a second go as pieces of 50. The
            // minimum of 1 keeps data moving when the rate is below 10.
            const int piece = qMax(1, m_trickleRate / 10);
            socket->write(session->trickling.left(piece));
            session->trickling.remove(0, piece);
        });
        s.trickle->start(100);
    }
}
