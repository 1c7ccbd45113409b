#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// The byte link to a tracker. The exchange engine talks only to this class;
// each kind of link (the USB serial port, the configuration server's relay)
// says here how it opens, closes, frames commands and times out answers, and
// takes the messages that come from the link itself rather than the tracker.
class Transport : public QObject
{
    Q_OBJECT
public:
    // Transport-neutral error codes; the numbering follows the serial
    // framework's, so the error table of the link reads the same.
    enum Error {
        NoError = 0,
        DeviceNotFoundError = 1,
        PermissionError = 2,
        OpenError = 3,
        ParityError = 4,
        FramingError = 5,
        BreakConditionError = 6,
        WriteError = 7,
        ReadError = 8,
        ResourceError = 9,
        UnsupportedOperationError = 10,
        UnknownError = 11,
        TimeoutError = 12,
        NotOpenError = 13,
    };
    Q_ENUM(Error)

    using QObject::QObject;

    // Port name or server address; its meaning belongs to the transport.
    virtual void setName(const QString &name) = 0;
    virtual QString name() const = 0;
    virtual bool open() = 0;                 // read-write; emits opened() when it succeeds
    virtual void close() = 0;                // emits closed() when it was open
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray &data) = 0;
    virtual QByteArray readAll() = 0;
    virtual bool flush() { return true; }
    virtual void clearError() {}

    // What ends each command on the wire (a relay passes commands without one).
    virtual QByteArray terminator() const { return QByteArrayLiteral("\r\n"); }
    // The word the password login starts with ("USB 1234").
    virtual QString loginWord() const { return QStringLiteral("USB"); }
    // How long an answer may take, outside and inside a changing exchange.
    virtual int answerTimeoutMs() const { return 5000; }
    virtual int writeAnswerTimeoutMs() const { return 15000; }
    // How long the line stays quiet before an answer that may go on over
    // lines (a listing, console output) is whole: some character times of
    // the line, and enough for the pauses a tracker makes between writes
    // (up to 15 ms on a USB serial line).
    virtual int lineQuietMs() const { return 25; }
    // True for a link that reaches the tracker through a server.
    virtual bool isRemote() const { return false; }

    // A complete answer, as received (its lines still ended by CR LF), that
    // is or holds a message of the link itself, not of the tracker: the
    // transport acts on it (stateNotice, readRequested, closing) and returns
    // true, and the answer goes no further.
    virtual bool takeNotice(const QString &answer)
    {
        Q_UNUSED(answer)
        return false;
    }
    // An answer did not come in time. A transport that does not re-send gives
    // up here (it reports and closes) and returns true; otherwise the engine
    // re-sends.
    virtual bool giveUpUnanswered() { return false; }

    static QString errorName(int code);

signals:
    void readyRead();
    void errorOccurred(int code, const QString &text);
    void opened();
    void closed();
    // The link itself reports a device state (a server that does not know the
    // tracker, a tracker that does not answer the server...).
    void stateNotice(int state);
    // The link asks for a configuration read (the server has found the tracker).
    void readRequested();
};
