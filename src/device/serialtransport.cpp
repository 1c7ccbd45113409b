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

void SerialTransport::setName(const QString &name) { m_port->setPortName(name); }
QString SerialTransport::name() const { return m_port->portName(); }

bool SerialTransport::open()
{
    return m_port->open(QIODevice::ReadWrite);
}

void SerialTransport::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool SerialTransport::isOpen() const { return m_port->isOpen(); }

qint64 SerialTransport::write(const QByteArray &data) { return m_port->write(data); }

QByteArray SerialTransport::readAll() { return m_port->readAll(); }

bool SerialTransport::flush() { return m_port->flush(); }

void SerialTransport::clearError() { m_port->clearError(); }

void SerialTransport::setBaudRate(qint32 baud) { m_port->setBaudRate(baud); }
