// Marks of the form's fields beyond a value's own: the numbers of a list
// still to be written, and the groups a read could not get.
#include "formbinding.h"

#include "config/configdocuments.h"
#include "config/configlog.h"
#include "config/parametertable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomElement>
#include <QListWidget>
#include <algorithm>

namespace {
// The numbers a group keeps in its list, in their order, empty places left out.
QStringList listEntries(const ParameterTable::Group &g, const QDomElement &e)
{
    QStringList numbers;
    for (const ParameterTable::Attribute &a : g.fields) {
        if (a.widget.isEmpty() && !e.attribute(a.name).isEmpty())
            numbers << e.attribute(a.name);
    }
    return numbers;
}

// The amber of the style sheet's pending fields: a list's rows take no style sheet mark.
const QColor kPendingRow(255, 238, 196);
} // namespace

void FormBinding::markPendingList(const ParameterTable::Group &g, const QDomElement &pending,
                                  const QDomElement &held)
{
    QWidget *list = widgets.value(g.listWidget);
    if (!list)
        return;
    // A file's group that names no number leaves the list as it is.
    const bool given = std::any_of(g.fields.cbegin(), g.fields.cend(), [&pending](const ParameterTable::Attribute &a) {
        return a.widget.isEmpty() && pending.hasAttribute(a.name);
    });
    const QStringList numbers = listEntries(g, pending);
    const QStringList heldNumbers = listEntries(g, held);
    QString text;
    QStringList rows;
    if (!pending.isNull() && given && (held.isNull() || numbers != heldNumbers)) {
        if (held.isNull())
            text = QCoreApplication::translate("MainWindow", "Ещё не записано в терминал");
        else if (heldNumbers.isEmpty())
            text = QCoreApplication::translate("MainWindow", "Ещё не записано, в терминале список пуст");
        else
            text = QCoreApplication::translate("MainWindow", "Ещё не записано, терминал хранит «%1»")
                       .arg(heldNumbers.join(QStringLiteral(", ")).left(160));
        for (const QString &n : numbers) {
            if (!heldNumbers.contains(n))
                rows << n;
        }
    }
    list->setProperty(PendingRowsProperty, rows.isEmpty() ? QVariant() : QVariant(rows));
    setMark(list, PendingProperty, text);
    markListRows(g.listWidget);
}

// Rows are made anew at each refresh of the list: each takes its mark again.
void FormBinding::markListRows(const QString &listName)
{
    auto *list = qobject_cast<QListWidget *>(widgets.value(listName));
    if (!list)
        return;
    const QStringList rows = list->property(PendingRowsProperty).toStringList();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const bool pending = rows.contains(item->text());
        item->setBackground(pending ? QBrush(kPendingRow) : QBrush());
        item->setToolTip(pending ? QCoreApplication::translate("MainWindow", "Ещё не записано в терминал") : QString());
    }
}

QStringList FormBinding::groupWidgets(const ParameterTable::Group &g, int instance) const
{
    QStringList names;
    for (const ParameterTable::Attribute &a : g.fields) {
        if (!a.widget.isEmpty())
            names << g.widgetOf(a, instance);
    }
    if (!g.listWidget.isEmpty())
        names << g.listWidget;
    return names;
}

namespace {
// The state as the person sees it, whether the binding has the field turned off or not.
QString shownState(const QString &state)
{
    return state.startsWith(QLatin1String("off:")) ? state.mid(4) : state;
}

QString notReadText()
{
    return QCoreApplication::translate("MainWindow", "Не прочитано из терминала: значение терминала неизвестно");
}
} // namespace

void FormBinding::markNotRead(const QStringList &tags)
{
    const QString text = notReadText();
    for (const QString &tag : tags) {
        const ParameterTable::Group *g = ParameterTable::groupForElement(tag);
        const int instance = g ? ParameterTable::instanceOf(*g, tag) : -1;
        if (instance < 0)
            continue;
        qCDebug(lcConfig).noquote() << "Not read from the tracker, marked:" << tag;
        for (const QString &name : groupWidgets(*g, instance)) {
            if (QWidget *w = widgets.value(name)) {
                setMark(w, NotReadProperty, text);
                w->setProperty(NotReadStateProperty, shownState(widgetState(w)));
            }
        }
    }
}

void FormBinding::settleNotRead(const ParameterTable::Group &g, int instance, const QDomElement &e)
{
    bool whole = true;
    // A group the tracker was never read for (a file's, opened before a
    // read): a field the group leaves out holds nothing known either.
    const bool unknown = docs->trackerDoc().documentElement().firstChildElement(e.tagName()).isNull();
    for (const ParameterTable::Attribute &a : g.fields) {
        QWidget *w = a.widget.isEmpty() ? nullptr : widgets.value(g.widgetOf(a, instance));
        if (!e.hasAttribute(a.name) && !a.optional) {
            whole = false;
            if (w && unknown && !w->property(NotReadProperty).isValid())
                setMark(w, NotReadProperty, notReadText());
        }
        if (!w || !w->property(NotReadProperty).isValid())
            continue;
        if (e.hasAttribute(a.name)) {
            setMark(w, NotReadProperty, QString());
            w->setProperty(NotReadStateProperty, QVariant());
        } else {
            w->setProperty(NotReadStateProperty, shownState(widgetState(w)));
        }
    }
    QWidget *list = g.listWidget.isEmpty() ? nullptr : widgets.value(g.listWidget);
    if (list && whole) {
        setMark(list, NotReadProperty, QString());
        list->setProperty(NotReadStateProperty, QVariant());
    }
}

bool FormBinding::keepChosen(const QString &elementName, QStringList &params) const
{
    const ParameterTable::Group *g = ParameterTable::groupForElement(elementName);
    if (!g)
        return true;
    const int instance = ParameterTable::instanceOf(*g, elementName);
    const QDomElement pending = docs->changesDoc()->documentElement().firstChildElement(elementName);
    QStringList chosen;
    bool notRead = false;
    for (int i = 0; i + 1 < params.size(); i += 2) {
        const ParameterTable::Attribute *a = nullptr;
        for (const ParameterTable::Attribute &f : g->fields) {
            if (f.name == params.at(i))
                a = &f;
        }
        QWidget *w = a && !a->widget.isEmpty() ? widgets.value(g->widgetOf(*a, instance)) : nullptr;
        const QVariant marked = w ? w->property(NotReadStateProperty) : QVariant();
        notRead = notRead || marked.isValid();
        if (!marked.isValid() || pending.hasAttribute(params.at(i))
            || shownState(widgetState(w)) != marked.toString())
            chosen << params.at(i) << params.at(i + 1);
    }
    if (notRead && chosen != params)
        qCDebug(lcConfig).noquote() << "Not read from the tracker, only the fields changed are recorded:"
                                    << elementName;
    params = chosen;
    return !params.isEmpty() || !notRead;
}
