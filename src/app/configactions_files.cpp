// The configuration and files on the PC: a file opened becomes pending
// changes group by group, and a save stores the configuration as shown.
#include "configactions.h"

#include "app/applog.h"
#include "config/configdocument.h"
#include "config/configdocuments.h"
#include "config/parametertable.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "devicestatecontroller.h"
#include "platform/desktop.h"
#include "platform/filewrite.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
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
} // namespace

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
