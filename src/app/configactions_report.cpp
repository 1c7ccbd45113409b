// What a write's end tells the person: what the tracker took first, then
// what it did not, and why, each group named by page and caption.
#include "configactions.h"

#include "app/applog.h"
#include "app/fieldnames.h"
#include "config/configdocuments.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTextStream>
#include <QTimer>

namespace {
// Looks the text up in the "MainWindow" context at run time. The argument is a variable here, so
// each caller wraps its literal in QT_TRANSLATE_NOOP; without that lupdate would not find the
// string to translate.
QString text(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

// One paragraph of the report: the translated heading, then the quoted groups on the next line.
// Callers check that the list is not empty, or the heading would stand alone.
QString named(const char *source, const QStringList &tags)
{
    return text(source) + QLatin1Char('\n') + FieldNames::quotedGroups(tags);
}

// Serialised without indentation, so that two states of a group can be compared as text.
QString elementText(const QDomElement &e)
{
    QString out;
    QTextStream s(&out);
    e.save(s, 0);
    return out;
}
} // namespace

// Runs after the pending changes are settled, since it looks groups up in them. For a write that
// broke off, m_written must still be filled: brokenOffParts compares against it, so failWrite
// clears it only afterwards.
void ConfigActions::reportWrite(bool completed)
{
    QStringList parts;
    // What the tracker refused, or what could not be read, is told with its
    // reason, apart from what merely did not go.
    QStringList failed = m_failedTags;
    // Picks the groups that get a paragraph with their own reason. After a completed write a group
    // counts only if it is in `failed`, and is taken out of it: with failed = {a, b} and refused =
    // {a}, a is told as refused and b stays in the general list. After a broken-off write `failed`
    // is not touched, and a group counts if it is still pending.
    auto toldApart = [this, completed, &failed](const QStringList &tags) {
        QStringList apart;
        for (const QString &tag : tags) {
            const bool pending = !m_docs->changesDoc()->documentElement().firstChildElement(tag).isNull();
            if (completed ? failed.removeAll(tag) > 0 : pending)
                apart << tag;
        }
        return apart;
    };
    // The order matters after a completed write: a group in two of these lists is told under the
    // first one only, as removeAll finds nothing the second time.
    const QStringList refused = toldApart(m_refusedTags);
    const QStringList notRead = toldApart(m_notReadTags);
    const QStringList full = toldApart(m_fullListTags);
    if (!completed)
        parts << brokenOffParts(notRead + full);
    else if (!failed.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Эти изменения не записаны в терминал и остаются не записанными:"),
                       failed);
    if (!notRead.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Эти параметры не удалось прочитать из терминала перед "
                                                       "записью; чтобы не заменить его значения неизвестными, "
                                                       "они не записаны и остаются не записанными:"),
                       notRead);
    if (!full.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Добавленные номера не помещаются в список терминала: в нём "
                                                       "нет свободных мест. Эти списки не записаны и остаются "
                                                       "не записанными:"),
                       full);
    if (!refused.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Терминал отклонил эти изменения с ответом «Wrong parameters!», "
                                                       "они остаются не записанными:"),
                       refused);
    // Not passed through toldApart: failWrite has already dropped these from the pending changes,
    // so a check for pending would find none.
    if (!m_unsupportedTags.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow",
                                         "Прошивка терминала не поддерживает эти параметры, они исключены из изменений:"),
                       m_unsupportedTags);
    // The link's signals only ever add to the first three lists, so they are emptied even when
    // there is nothing to tell; otherwise the next write would report these groups again.
    m_refusedTags.clear();
    m_notReadTags.clear();
    m_fullListTags.clear();
    m_unsupportedTags.clear();
    m_confirmedTags.clear();
    m_lineLost = false;
    m_newSession = false;
    // Reached without parts only by a completed write; brokenOffParts returns at least one.
    if (parts.isEmpty())
        return;
    qCWarning(lcApp).noquote() << "Configuration write report: " << parts.join(QLatin1Char(' ')) << "/C:12";
    // Built now and copied into the lambda, which runs when the lists above are already empty.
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

QStringList ConfigActions::brokenOffParts(const QStringList &toldApart) const
{
    // A group confirmed and edited again since is pending with what it holds now.
    QStringList pending;
    const QDomElement changes = m_docs->changesDoc()->documentElement();
    for (QDomElement e = changes.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        const QDomElement written = m_written.documentElement().firstChildElement(tag);
        // failWrite leaves confirmed groups among the pending changes, so they are sorted out
        // here. A group confirmed with 60 and edited to 80 during the write differs as text and
        // stays listed.
        if (!m_confirmedTags.contains(tag) || written.isNull() || elementText(written) != elementText(e))
            pending << tag;
    }
    QStringList parts;
    // What the tracker took comes first, then what it did not.
    if (m_confirmedTags.isEmpty())
        parts << text(QT_TRANSLATE_NOOP("MainWindow", "Конфигурация не записана в терминал."));
    else if (pending.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Терминал подтвердил запись этих изменений:"), m_confirmedTags)
              << text(QT_TRANSLATE_NOOP("MainWindow", "Запись конфигурации не завершена."));
    else
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Терминал подтвердил запись этих изменений:"), m_confirmedTags)
              << text(QT_TRANSLATE_NOOP("MainWindow", "Остальные изменения не записаны в терминал."));
    // Tested before m_lineLost, because writeEnded sets m_newSession only together with it; the
    // other order would never reach this text.
    if (m_newSession)
        parts << text(QT_TRANSLATE_NOOP("MainWindow", "Запись прервана: сервер конфигурирования сообщил о новом "
                                                      "сеансе терминала. Терминал мог принять часть изменений "
                                                      "и не перезагружен."));
    else if (m_lineLost)
        parts << text(QT_TRANSLATE_NOOP("MainWindow", "Связь с терминалом прервалась во время записи: "
                                                      "терминал мог принять часть изменений и не перезагружен."));
    // Removed only now, so that the choice of wording above still counts these groups as not
    // written. If b alone is left and was not read, the general list is omitted and reportWrite
    // names b with its reason.
    for (const QString &tag : toldApart)
        pending.removeAll(tag);
    if (!pending.isEmpty())
        parts << named(QT_TRANSLATE_NOOP("MainWindow", "Изменения остаются не записанными:"), pending);
    return parts;
}
