#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// The byte link to a tracker. The protocol code talks only to this class, so
// the serial port and the configuration-server socket are interchangeable.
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
    virtual bool open() = 0;                 // read-write
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray &data) = 0;
    virtual QByteArray readAll() = 0;
    virtual bool flush() { return true; }
    virtual void clearError() {}
    // Whether each command travels with CR LF on this link (the server link
    // relays commands without a terminator).
    virtual bool terminatesCommands() const { return true; }

    static QString errorName(int code);

signals:
    void readyRead();
    void errorOccurred(int code, const QString &text);
};
