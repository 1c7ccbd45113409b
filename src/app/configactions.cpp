// The configuration between the window and the tracker: a read taken over,
// the pending changes handed to the link for a write, and the write's end.
#include "configactions.h"

#include "app/applog.h"
#include "app/fieldnames.h"
#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "devicesession.h"
#include "devicestatecontroller.h"
#include "platform/desktop.h"
#include "ui_mainwindow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

namespace {
QString elementText(const QDomElement &e)
{
    QString text;
    QTextStream s(&text);
    e.save(s, 0);
    return text;
}

// The groups as the person knows them: the page and the field's caption.
QString tagList(const QStringList &tags)
{
    return FieldNames::quotedGroups(tags);
}

// The tags of the groups a changes document holds, in its order.
QStringList changedTags(const QDomDocument &changes)
{
    QStringList tags;
    const QDomElement root = changes.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    return tags;
}
} // namespace

ConfigActions::ConfigActions(Ui::MainWindow *ui_, ConfigDocuments *docs, DeviceInterface *link,
                             DeviceSession *session, QWidget *window, QObject *parent)
    : QObject(parent)
    , ui(ui_)
    , m_docs(docs)
    , m_link(link)
    , m_session(session)
    , m_window(window)
    , m_xmlBuffer(new QBuffer(this))
{
}

DeviceStateController *ConfigActions::state() const
{
    return m_session->state();
}

void ConfigActions::setFirmwareProfile(const QString &deviceId, bool supported)
{
    m_deviceId = deviceId;
    m_fwSupported = supported;
}

void ConfigActions::connectLink()
{
    if (!m_link)
        return;
    connect(m_link, &DeviceInterface::parceAnswerComplite, this, &ConfigActions::readXmlBuffer);
    connect(m_link, &DeviceInterface::configWriteEnded, this, &ConfigActions::writeEnded);
    connect(m_link, &DeviceInterface::writeElementRefused, this, [this](const QString &tag) {
        if (!m_refusedTags.contains(tag))
            m_refusedTags << tag;
    });
    connect(m_link, &DeviceInterface::writeGroupRead, this, &ConfigActions::groupReadAgain);
    connect(m_link, &DeviceInterface::writeGroupNotRead, this, [this](const QString &tag) {
        if (!m_notReadTags.contains(tag))
            m_notReadTags << tag;
    });
    connect(m_link, &DeviceInterface::writeListFull, this, [this](const QString &tag) {
        if (!m_fullListTags.contains(tag))
            m_fullListTags << tag;
    });
    connect(this, &ConfigActions::startReadConfiguration, m_link, &DeviceInterface::readConfiguration);
    connect(this, &ConfigActions::startWriteConfiguration, m_link, &DeviceInterface::writeConfiguration);
}

void ConfigActions::setTitle()
{
    const QString id = m_deviceId;
    ui->mainTitleWindow->setText(QCoreApplication::translate("MainWindow", "Конфигуратор") + QLatin1Char('\t')
                                 + QCoreApplication::translate("MainWindow", "Орво") + id + QStringLiteral(" SN: ")
                                 + ui->snLabel->text());
}

void ConfigActions::readConfig()
{
    if (!mayReplaceChanges())
        return;
    m_docs->clearChanges();
    state()->setDeviceReady(false);
    ui->writeConfigButton->setEnabled(false);
    m_session->waitEndReadStatus();
    emit startReadConfiguration();
}

// A read replaces unwritten edits: the person is asked first, as when the
// window closes. Yes writes them (the tracker is read again after its
// restart), No lets the read drop them, Cancel keeps them and reads nothing.
bool ConfigActions::mayReplaceChanges()
{
    if (!m_docs->hasPendingChanges())
        return true;
    const QMessageBox::StandardButton answer = Platform::question(
        m_window, QCoreApplication::translate("MainWindow", "Чтение конфигурации"),
        QCoreApplication::translate("MainWindow",
                                    "Имеются не записанные в терминал изменения.\nЗаписать изменения в терминал?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes && mayWrite()) {
        m_session->waitEndReadStatus();
        handOverWrite();
    }
    return answer == QMessageBox::No;
}

void ConfigActions::readXmlBuffer(QBuffer *buffer)
{
    // Every document read is shown, whoever started the read: the person, or
    // the link itself after a lost session or a server's notice.
    if (buffer && buffer->open(QIODevice::ReadOnly)) {
        const QByteArray bytes = buffer->readAll();
        buffer->close();
        QString error;
        const QDomDocument doc = parseConfiguration(bytes, &error);
        if (doc.isNull()) {
            // Neither "read OK" nor ready: the window shows the failure and
            // keeps the configuration it had.
            qCWarning(lcApp).noquote() << "Configuration read failed, the document is not usable: " << error
                                       << "/C:12";
            setTitle();
            m_session->configurationUnusable();
            return;
        }
        qCDebug(lcApp).noquote() << "Configuration read OK" << "/C:14";
        dropChangesOfAnotherTracker(doc);
        // Changes still waiting to be written (a write that failed, a link
        // that dropped) stay pending beside what was read; the form marks them.
        const int kept = m_docs->takeReadConfiguration(doc);
        qCDebug(lcApp).noquote() << "XML file loaded";
        if (kept)
            qCDebug(lcApp).noquote() << "Pending changes kept beside the read configuration: " << kept;
        ui->writeConfigButton->setEnabled(false);
        emit configurationLoaded(m_docs->configDoc()->documentElement());
    }
    setTitle();
    m_session->configurationTaken();
}

// The checks before any write of the pending changes; each refusal is told.
bool ConfigActions::mayWrite()
{
    if (!m_fwSupported) {
        Platform::warning(
            m_window, QCoreApplication::translate("MainWindow", "Предупреждение"),
            QCoreApplication::translate("MainWindow", "Версия прошивки терминала не поддерживается конфигуратором"));
        return false;
    }
    if (!m_docs->hasPendingChanges()) {
        Platform::information(m_window, QCoreApplication::translate("MainWindow", "Запись конфигурации"),
                              QCoreApplication::translate("MainWindow", "Отсутствуют изменения для записи в терминал"));
        return false;
    }
    const QString unsafe = ConfigDocuments::findUnsafeValue(*m_docs->changesDoc());
    if (!unsafe.isEmpty()) {
        qCWarning(lcApp).noquote() << "Write refused, a value holds a character no command can carry: " << unsafe << "/C:12";
        Platform::critical(m_window, QCoreApplication::translate("MainWindow", "Запись конфигурации"),
                           QCoreApplication::translate("MainWindow", "Изменения содержат недопустимые символы: ")
                               + unsafe);
        return false;
    }
    return true;
}

namespace {
// Which tracker a configuration was read from: its serial number and IMEI.
QString trackerOf(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    return root.firstChildElement(QStringLiteral("serial_number")).attribute(QStringLiteral("param"))
           + QLatin1Char('/') + root.firstChildElement(QStringLiteral("imei")).attribute(QStringLiteral("param"));
}
} // namespace

// Pending changes were made for one tracker; another one read now never gets
// them unasked. They are dropped (kept aside they could still reach the wrong
// tracker later) and the person is told which.
void ConfigActions::dropChangesOfAnotherTracker(const QDomDocument &read)
{
    const QString tracker = trackerOf(read);
    const QString owner = m_changesFor;
    m_changesFor = tracker;
    if (owner.isEmpty() || owner == tracker || !m_docs->hasPendingChanges())
        return;
    const QStringList dropped = changedTags(*m_docs->changesDoc());
    m_docs->clearChanges();
    qCWarning(lcApp).noquote() << "Another tracker was read, the changes made for the last one are dropped: "
                               << dropped << "/C:12";
    const QString text
        = QCoreApplication::translate("MainWindow", "Подключен другой терминал. Не записанные изменения, сделанные "
                                                    "для предыдущего терминала, отброшены:")
          + QLatin1Char('\n') + tagList(dropped);
    // Told from the event loop: the read's end is still being handled.
    Platform::openMessageBox(new QMessageBox(QMessageBox::Warning,
                                             QCoreApplication::translate("MainWindow", "Чтение конфигурации"), text,
                                             QMessageBox::Ok, m_window));
}

void ConfigActions::writeConfig()
{
    if (!mayWrite())
        return;
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("MainWindow", "Запись конфигурации"),
                    QCoreApplication::translate("MainWindow", "Записать конфигурацию в трекер?"),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setWindowFlags(box.windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    const int answer = Platform::execMessageBox(box);
    if (answer == QMessageBox::No) {
        m_session->actionCancelled();
        return;
    }
    if (answer != QMessageBox::Yes)
        return;
    m_session->waitEndReadStatus();
    handOverWrite();
}

bool ConfigActions::writeChangesAndQuit()
{
    m_session->waitEndReadStatus();
    state()->setQuitAfterWrite(true);
    if (!handOverWrite()) {
        state()->setQuitAfterWrite(false);
        return false;
    }
    return true;
}

// The pending changes go to the link as text; they are kept until the
// tracker has taken them (its restart after the write). A value a file's
// group left out goes as the tracker holds it.
bool ConfigActions::handOverWrite()
{
    if (!m_xmlBuffer->open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    m_xmlBuffer->write(withKeptValues(*m_docs->changesDoc(), *m_docs->configDoc()).toString(1).toUtf8());
    m_xmlBuffer->close();
    m_writesInFlight.append(m_docs->changesDoc()->cloneNode(true).toDocument());
    emit startWriteConfiguration(m_xmlBuffer, m_docs->listsNotRead());
    return true;
}

void ConfigActions::writeEnded(bool written, const QStringList &notWritten, const QStringList &unsupported,
                               bool lineLost, const QStringList &confirmed)
{
    if (m_writesInFlight.isEmpty()) {
        m_refusedTags.clear();
        return;   // not a write handed over from here
    }
    // Each end reports and settles only what its own write left.
    m_written = m_writesInFlight.takeFirst();
    m_failedTags = notWritten;
    m_failedTags.removeDuplicates();
    m_unsupportedTags = unsupported;
    m_unsupportedTags.removeDuplicates();
    m_lineLost = lineLost;
    m_newSession = lineLost && m_link && m_link->lastLinkEnd() == DeviceInterface::LinkEnd::NewSession;
    m_confirmedTags = confirmed;
    if (written)
        confirmWrite();
    else
        failWrite();
}

// A group the read missed, read during the write: the form shows what the
// tracker holds with the edit over it, and marks it read.
void ConfigActions::groupReadAgain(const QString &tag, const QStringList &pairs)
{
    const QDomElement shown = m_docs->takeReadGroup(tag, pairs);
    QDomDocument one;
    one.appendChild(one.createElement(QStringLiteral("configuration")));
    one.documentElement().appendChild(one.importNode(shown, true));
    const bool blocked = state()->editCaptureBlocked();
    state()->setEditCaptureBlocked(true);
    emit configurationLoaded(one.documentElement());
    state()->setEditCaptureBlocked(blocked);
}

void ConfigActions::failWrite()
{
    state()->setQuitAfterWrite(false);
    qCWarning(lcApp).noquote() << "Configuration write did not complete, the changes stay pending" << "/C:12";
    // What the firmware cannot take is reported now and pending no more.
    m_docs->dropChanges(m_unsupportedTags);
    if (m_docs->changesDoc()->documentElement().firstChildElement().isNull())
        m_docs->clearChanges();
    reportWrite(false);
    m_written.clear();
    emit writeFinished(false);
}

void ConfigActions::confirmWrite()
{
    QDomDocument *changes = m_docs->changesDoc();
    const QDomElement written = m_written.documentElement();
    QStringList taken;
    for (QDomElement w = written.firstChildElement(); !w.isNull(); w = w.nextSiblingElement()) {
        if (m_failedTags.contains(w.tagName()))
            continue;
        // The firmware passed over what it does not take.
        if (!m_unsupportedTags.contains(w.tagName()))
            m_docs->takenByTracker(w);
        const QDomElement current = changes->documentElement().firstChildElement(w.tagName());
        // A group edited again during the write is still pending.
        if (!current.isNull() && elementText(current) == elementText(w))
            taken << w.tagName();
    }
    m_docs->dropChanges(taken);
    const QDomElement root = changes->documentElement();
    if (root.isNull() || root.firstChildElement().isNull())
        m_docs->clearChanges();
    else
        qCDebug(lcApp).noquote() << "Changes not taken by the tracker stay pending: " << m_failedTags;
    m_written.clear();
    reportWrite(true);
    emit writeFinished(true);
}
