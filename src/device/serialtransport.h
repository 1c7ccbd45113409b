#pragma once
#include "transport.h"

class QSerialPort;

// The tracker's USB virtual serial port: 115200 baud both ways, 8N1, no flow
// control (the serial framework's defaults beside the speed).
class SerialTransport : public Transport
{
    Q_OBJECT
public:
    explicit SerialTransport(QObject *parent = nullptr);
    ~SerialTransport() override;

    void setName(const QString &name) override;
    QString name() const override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray &data) override;
    QByteArray readAll() override;
    bool flush() override;
    void clearError() override;

    void setBaudRate(qint32 baud);

private:
    QSerialPort *m_port;
    QString m_name;
};
