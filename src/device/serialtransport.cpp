#include "serialtransport.h"

#include <QSerialPort>

SerialTransport::SerialTransport(QObject *parent) : Transport(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &Transport::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        emit errorOccurred(int(e), m_port->errorString());
    });
}

SerialTransport::~SerialTransport()
{
    if (m_port->isOpen())
        m_port->close();
}

void SerialTransport::setName(const QString &name)
{
    // Kept as given: the serial framework shortens "/dev/pts/7" to "pts/7",
    // and discovery compares the name it found with the one in use.
    m_name = name;
    m_port->setPortName(name);
}

QString SerialTransport::name() const { return m_name; }

bool SerialTransport::open()
{
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    emit opened();
    return true;
}

void SerialTransport::close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    emit closed();
}

bool SerialTransport::isOpen() const { return m_port->isOpen(); }

qint64 SerialTransport::write(const QByteArray &data)
{
    const qint64 n = m_port->write(data);
    // Hand the command to the line now rather than on the next event-loop
    // pass: one request is in flight, so every turn-around counts.
    if (n > 0)
        m_port->flush();
    return n;
}

QByteArray SerialTransport::readAll()
{
    // QIODevice::readAll sizes its result for a 32 KiB read and grows it again
    // before it finds the end, copying that much for every few bytes that came;
    // the port has already buffered all there is, so take exactly that.
    const qint64 n = m_port->bytesAvailable();
    return n > 0 ? m_port->read(n) : QByteArray();
}

bool SerialTransport::flush() { return m_port->flush(); }

void SerialTransport::clearError() { m_port->clearError(); }

void SerialTransport::setBaudRate(qint32 baud) { m_port->setBaudRate(baud); }
