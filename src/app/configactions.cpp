#include "configactions.h"

#include "app/applog.h"
#include "app/fieldnames.h"
#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "config/parametertable.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "devicesession.h"
#include "devicestatecontroller.h"
#include "platform/desktop.h"
#include "platform/filewrite.h"
#include "ui_mainwindow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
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

// A file may hold thousands of refused groups: the box names the first few
// and how many there are in all, so it stays on the screen; the log has each.
QString refusalList(const QStringList &refusals)
{
    constexpr int kShown = 10;
    if (refusals.size() <= kShown)
        return refusals.join(QLatin1Char('\n'));
    return refusals.mid(0, kShown).join(QLatin1Char('\n')) + QLatin1Char('\n')
           + QCoreApplication::translate("MainWindow", "… и ещё %1, всего %2 (все они перечислены в журнале).")
                 .arg(refusals.size() - kShown)
                 .arg(refusals.size());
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
    connect(this, &ConfigActions::startReadConfiguration, m_link, &DeviceInterface::readConfiguration);
    connect(this, &ConfigActions::startWriteConfiguration, m_link, &DeviceInterface::writeConfiguration);
}

QDomDocument ConfigActions::parseConfiguration(const QByteArray &bytes, QString *error)
{
    // Nothing nested deeper than a configuration reaches the DOM parser.
    const QString shape = configurationShapeError(bytes);
    if (!shape.isEmpty()) {
        if (error)
            *error = shape;
        return QDomDocument();
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    if (!doc.setContent(bytes, &parseError, &line)) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(parseError);
        return QDomDocument();
    }
    if (doc.documentElement().tagName() != QLatin1String("configuration")) {
        if (error)
            *error = QStringLiteral("the root element is not \"configuration\"");
        return QDomDocument();
    }
    // One declaration form for everything written later, whatever the source
    // spelled (the parser keeps single quotes, or there may be none).
    const QString declaration = QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"");
    QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml"))
        first.toProcessingInstruction().setData(declaration);
    else
        doc.insertBefore(doc.createProcessingInstruction(QStringLiteral("xml"), declaration), first);
    return doc;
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
    emit startWriteConfiguration(m_xmlBuffer);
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

void ConfigActions::reportWrite(bool completed)
{
    auto text = [](const char *source) { return QCoreApplication::translate("MainWindow", source); };
    QStringList parts;
    // What the tracker refused is told with its answer, apart from what merely did not go.
    QStringList refused;
    QStringList failed = m_failedTags;
    for (const QString &tag : qAsConst(m_refusedTags)) {
        const bool pending = !m_docs->changesDoc()->documentElement().firstChildElement(tag).isNull();
        if (completed ? failed.removeAll(tag) > 0 : pending)
            refused << tag;
    }
    m_refusedTags.clear();
    if (!completed) {
        parts << text(QT_TRANSLATE_NOOP("MainWindow", "Конфигурация не записана в терминал."));
        if (m_newSession)
            parts << text(QT_TRANSLATE_NOOP("MainWindow", "Запись прервана: сервер конфигурирования сообщил о новом "
                                                          "сеансе терминала. Терминал мог принять часть изменений "
                                                          "и не перезагружен."));
        else if (m_lineLost)
            parts << text(QT_TRANSLATE_NOOP("MainWindow", "Связь с терминалом прервалась во время записи: "
                                                          "терминал мог принять часть изменений и не перезагружен."));
        parts << brokenOffParts();
    } else if (!failed.isEmpty()) {
        parts << text(QT_TRANSLATE_NOOP("MainWindow",
                                        "Эти изменения не записаны в терминал и остаются не записанными:"))
                     + QLatin1Char('\n') + tagList(failed);
    }
    if (!refused.isEmpty())
        parts << text(QT_TRANSLATE_NOOP("MainWindow", "Терминал отклонил эти изменения с ответом «Wrong parameters!», "
                                                      "они остаются не записанными:"))
                     + QLatin1Char('\n') + tagList(refused);
    if (!m_unsupportedTags.isEmpty())
        parts << text(QT_TRANSLATE_NOOP("MainWindow",
                                        "Прошивка терминала не поддерживает эти параметры, они исключены из изменений:"))
                     + QLatin1Char('\n') + tagList(m_unsupportedTags);
    m_unsupportedTags.clear();
    m_confirmedTags.clear();
    m_lineLost = false;
    m_newSession = false;
    if (parts.isEmpty())
        return;
    qCWarning(lcApp).noquote() << "Configuration write report: " << parts.join(QLatin1Char(' ')) << "/C:12";
    const QString message = parts.join(QStringLiteral("\n\n"));
    // After the state machine has shown the state the write ended in.
    QTimer::singleShot(0, this, [this, completed, message] {
        const QString title = QCoreApplication::translate("MainWindow", "Запись конфигурации");
        if (completed)
            Platform::warning(m_window, title, message);
        else
            Platform::critical(m_window, title, message);
    });
}

QStringList ConfigActions::brokenOffParts() const
{
    QStringList parts;
    if (!m_confirmedTags.isEmpty())
        parts << QCoreApplication::translate("MainWindow", "Терминал подтвердил запись этих изменений:")
                     + QLatin1Char('\n') + tagList(m_confirmedTags);
    // A group confirmed and edited again since is pending with what it holds now.
    QStringList pending;
    const QDomElement changes = m_docs->changesDoc()->documentElement();
    for (const QString &tag : changedTags(*m_docs->changesDoc())) {
        const QDomElement written = m_written.documentElement().firstChildElement(tag);
        if (!m_confirmedTags.contains(tag) || written.isNull()
            || elementText(written) != elementText(changes.firstChildElement(tag)))
            pending << tag;
    }
    if (!pending.isEmpty())
        parts << QCoreApplication::translate("MainWindow", "Изменения остаются не записанными:") + QLatin1Char('\n')
                     + tagList(pending);
    return parts;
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

void ConfigActions::openFileSlot()
{
    const QString path = Platform::getOpenFileName(
        m_window, QCoreApplication::translate("MainWindow", "Открыть конфигурационный файл"), QString(),
        QStringLiteral("XML Files (*.xml);;All Files (*.*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp).noquote() << "Cannot open file: " << path << file.errorString();
        return;
    }
    qCDebug(lcApp).noquote() << "Open file: " << path;
    QString error;
    QDomDocument doc;
    if (file.size() > kMaxFileBytes) {
        error = QStringLiteral("file too large");
    } else {
        const QByteArray bytes = file.readAll();
        doc = parseConfiguration(bytes, &error);
        if (!doc.isNull()) {
            const QString unsafe = ConfigDocuments::findUnsafeValue(doc);
            if (!unsafe.isEmpty()) {
                error = QStringLiteral("a value holds a character no command can carry: ") + unsafe;
                doc = QDomDocument();
            }
        }
    }
    file.close();
    if (doc.isNull()) {
        // The configuration and the pending changes stay as they were.
        qCWarning(lcApp).noquote() << "Configuration file refused: " << error << "/C:12";
        Platform::critical(
            m_window, QCoreApplication::translate("MainWindow", "Ошибка открытия файла"),
            QCoreApplication::translate("MainWindow", "Файл не является файлом конфигурации или поврежден"));
        return;
    }
    // Every group of the file that keeps its rules becomes pending, so the
    // next write sends all of them; a refused group is neither shown nor
    // written, and what was edited before stays pending.
    QStringList unwritable;
    // Groups the connected tracker's firmware does not take are named now,
    // not passed over at write time.
    std::function<QString(const QString &)> unsupported;
    if (m_fwSupported && m_link) {
        const QList<int> supported = m_link->getSupportedCommands();
        unsupported = [supported](const QString &tag) {
            const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
            if (!g || g->writeMark != ParameterTable::WriteMark::IfSupported || supported.contains(g->writeNumber))
                return QString();
            return QCoreApplication::translate("MainWindow", "«%1»: прошивка терминала не поддерживает эти значения.")
                .arg(ParameterTable::shownName(tag));
        };
    }
    const QDomDocument changes = writableGroups(doc, &unwritable, *m_docs->configDoc(), unsupported);
    m_docs->takeOpenedConfiguration(changes);
    // Opened with a tracker linked, the file's changes are for that tracker;
    // without one, for the next tracker read.
    if (state()->globalState() == STATE_DISCONNECTED)
        m_changesFor.clear();
    qCDebug(lcApp).noquote() << "Configuration file loaded OK!";
    state()->setEditCaptureBlocked(true);
    emit configurationLoaded(m_docs->configDoc()->documentElement());
    state()->setEditCaptureBlocked(false);
    ui->saveFileButton->setEnabled(true);
    // Each line says why its group is not written.
    if (!unwritable.isEmpty())
        Platform::warning(m_window, QCoreApplication::translate("MainWindow", "Предупреждение"),
                          QCoreApplication::translate("MainWindow", "Эти значения файла не будут записаны:")
                              + QLatin1Char('\n') + refusalList(unwritable));
}

bool ConfigActions::saveFileSlot()
{
    // The IMEI comes from the tracker: keep it from naming another folder.
    QString imei = ui->imei_lbl->text();
    imei.replace(QRegularExpression(QStringLiteral("[/\\\\:]")), QStringLiteral("_"));
    const QString suggested = QStringLiteral("config_") + imei + QStringLiteral(".xml");
    const QString path
        = Platform::getSaveFileName(m_window, QCoreApplication::translate("MainWindow", "Сохранить конфигурацию"),
                                    suggested, QStringLiteral("XML Files (*.xml)"));
    if (path.isEmpty())
        return false;
    QDomDocument *config = m_docs->configDoc();
    QString reason = QCoreApplication::translate("MainWindow", "конфигурация не прочитана");
    const bool saved =
        !config->isNull() && Platform::writeWholeFile(path, config->toString(1).toUtf8(), &reason);
    if (!saved) {
        qCWarning(lcApp).noquote() << "Configuration not saved: " << path << reason << "/C:12";
        Platform::critical(m_window, QCoreApplication::translate("MainWindow", "Ошибка"),
                           QCoreApplication::translate("MainWindow", "Ошибка сохранения конфигурации:\n%1\nПричина: %2")
                               .arg(path, reason));
    }
    return saved;
}
