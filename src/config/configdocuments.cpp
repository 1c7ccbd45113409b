#include "configdocuments.h"
#include "config/configlog.h"
#include "configdocument.h"
#include "parametertable.h"
#include "platform/textsafety.h"

#include <QDebug>
#include <QDomNamedNodeMap>

ConfigDocuments::ConfigDocuments(QObject *parent)
    : QObject(parent)
{
}

void ConfigDocuments::addElement(QDomDocument *doc, const QString &elementName, const QStringList &params)
{
    qCDebug(lcConfig) << "Add element";
    if (!doc)
        return;
    if (doc->isNull()) {
        const QDomProcessingInstruction pi = doc->createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
        doc->insertBefore(pi, doc->firstChild());
        doc->appendChild(doc->createElement(QStringLiteral("configuration")));
    }
    doc->documentElement().appendChild(createConfigElement(*doc, elementName, params));
}

void ConfigDocuments::delElement(QDomDocument *doc, const QString &elementName)
{
    qCDebug(lcConfig).noquote() << "Del element: " + elementName;
    if (!doc || doc->isNull())
        return;
    QDomElement root = doc->documentElement();
    if (root.isNull())
        return;
    const QDomElement found = root.firstChildElement(elementName);
    if (!found.isNull())
        root.removeChild(found);
}

bool ConfigDocuments::isCommandSafe(const QString &text)
{
    return TextSafety::isCommandSafe(text);
}

bool ConfigDocuments::replaceElement(const QString &elementName, const QStringList &params)
{
    bool safe = isCommandSafe(elementName);
    for (const QString &p : params)
        safe = safe && isCommandSafe(p);
    if (!safe) {
        // Quoted output escapes the offending characters, keeping the log on one line.
        qCWarning(lcConfig) << "Change refused, a value holds a character no command can carry:" << elementName.left(40);
        emit unsafeValueRefused(elementName);
        return false;
    }
    delElement(&changes, elementName);
    delElement(&config, elementName);
    addElement(&changes, elementName, params);
    addElement(&config, elementName, params);
    emit elementReplaced(elementName);
    return true;
}

void ConfigDocuments::restoreElement(const QString &elementName, const QDomElement &known,
                                     const QDomElement &pending)
{
    delElement(&config, elementName);
    delElement(&changes, elementName);
    if (!known.isNull())
        addElement(&config, elementName, attributePairs(known));
    if (!pending.isNull())
        addElement(&changes, elementName, attributePairs(pending));
    // Nothing left to write is no pending change.
    if (!changes.isNull() && changes.documentElement().firstChildElement().isNull())
        changes.clear();
    emit elementReplaced(elementName);
}

namespace {
void layOver(QDomDocument &base, const QDomDocument &over, bool withIdentification, bool keepMissing);
} // namespace

int ConfigDocuments::takeReadConfiguration(const QDomDocument &read)
{
    // Copies of their own: edits change the configuration, never what was read.
    config = read.cloneNode(true).toDocument();
    tracker = read.cloneNode(true).toDocument();
    addedLists.clear();
    // What the next write sends is what is shown: the edits still pending
    // take the place of the values read, the tracker's stay in `tracker`.
    layOver(config, changes, false, true);
    int count = 0;
    for (QDomElement e = changes.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++count;
    return count;
}

namespace {

// Each group of `over` takes the place of the group of the same tag in
// `base`, or joins its end; `base` is a copy of `over` when it has no root.
// With `keepMissing`, a value the group of `over` does not give and goes on
// holding keeps the one of `base`.
void layOver(QDomDocument &base, const QDomDocument &over, bool withIdentification, bool keepMissing)
{
    const QDomElement overRoot = over.documentElement();
    if (overRoot.isNull())
        return;
    if (base.documentElement().isNull()) {
        base = over.cloneNode(true).toDocument();
        if (!withIdentification) {
            QDomElement root = base.documentElement();
            for (QDomElement e = root.firstChildElement(); !e.isNull();) {
                const QDomElement next = e.nextSiblingElement();
                if (ParameterTable::isIdentification(e.tagName()))
                    root.removeChild(e);
                e = next;
            }
        }
        return;
    }
    QDomElement root = base.documentElement();
    for (QDomElement e = overRoot.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!withIdentification && ParameterTable::isIdentification(e.tagName()))
            continue;
        QDomElement copy = base.importNode(e, true).toElement();
        const QDomElement old = root.firstChildElement(e.tagName());
        if (keepMissing && !old.isNull()) {
            for (const QString &name : ParameterTable::keptWhenMissing(e.tagName(), attributePairs(e))) {
                if (old.hasAttribute(name))
                    copy.setAttribute(name, old.attribute(name));
            }
        }
        if (old.isNull())
            root.appendChild(copy);
        else
            root.replaceChild(copy, old);
    }
}

} // namespace

void ConfigDocuments::takeOpenedConfiguration(const QDomDocument &pending)
{
    // The groups taken from the file join what the tracker holds and what was
    // edited before; a group the file lacks keeps its value and its edit, a
    // refused group of the file is neither shown nor pending. The tracker's
    // identification stays the tracker's once one was read. A value the
    // file's group leaves out is not changed: it stays as shown.
    layOver(config, pending, config.documentElement().isNull(), true);
    layOver(changes, pending, true, false);
}

QDomElement ConfigDocuments::takeReadGroup(const QString &elementName, const QStringList &pairs)
{
    const QDomElement pending = changes.documentElement().firstChildElement(elementName);
    QStringList shown = pairs + attributePairs(pending);
    if (listsNotRead().contains(elementName)
        && ParameterTable::addedToList(elementName, pairs, attributePairs(pending), &shown))
        addedLists.insert(elementName, shown);
    if (!tracker.documentElement().isNull()) {
        delElement(&tracker, elementName);
        addElement(&tracker, elementName, pairs);
    }
    delElement(&config, elementName);
    addElement(&config, elementName, shown);
    return config.documentElement().lastChildElement(elementName);
}

QStringList ConfigDocuments::listsNotRead() const
{
    QStringList out;
    for (QDomElement e = changes.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const ParameterTable::Group *g = ParameterTable::groupForElement(e.tagName());
        if (g && !g->listWidget.isEmpty() && tracker.documentElement().firstChildElement(e.tagName()).isNull())
            out << e.tagName();
    }
    return out;
}

void ConfigDocuments::takenByTracker(const QDomElement &written)
{
    QDomElement root = tracker.documentElement();
    if (root.isNull() || written.isNull())
        return;
    // A value the written group left out went as the tracker held it; a
    // list added to went as its read again made it.
    QDomElement copy = tracker.importNode(written, true).toElement();
    const QStringList sent = addedLists.take(written.tagName());
    for (int i = 0; i + 1 < sent.size(); i += 2)
        copy.setAttribute(sent.at(i), sent.at(i + 1));
    const QDomElement old = root.firstChildElement(written.tagName());
    if (old.isNull()) {
        root.appendChild(copy);
        return;
    }
    const QDomNamedNodeMap held = old.attributes();
    for (int i = 0; i < held.count(); ++i) {
        const QDomAttr a = held.item(i).toAttr();
        if (!copy.hasAttribute(a.name()))
            copy.setAttribute(a.name(), a.value());
    }
    root.replaceChild(copy, old);
}

void ConfigDocuments::dropChange(const QString &elementName)
{
    dropChanges({elementName});
}

void ConfigDocuments::dropChanges(const QStringList &elementNames)
{
    QStringList dropped;
    for (const QString &name : elementNames) {
        if (changes.documentElement().firstChildElement(name).isNull())
            continue;
        delElement(&changes, name);
        dropped << name;
    }
    if (dropped.isEmpty())
        return;
    // Told once for all: each telling re-marks the whole form.
    if (changes.documentElement().firstChildElement().isNull())
        clearChanges();
    else
        emit changesDropped(dropped);
}

bool ConfigDocuments::hasPendingChanges() const
{
    return !changes.toString().isEmpty();
}

QString ConfigDocuments::changesText() const
{
    return changes.toString(1);
}

QString ConfigDocuments::configText() const
{
    return config.toString(1);
}

void ConfigDocuments::clearChanges()
{
    changes.clear();
    emit changesCleared();
}

void ConfigDocuments::clearConfig()
{
    config.clear();
    tracker.clear();
}

QString ConfigDocuments::findUnsafeValue(const QDomDocument &doc)
{
    const QDomElement root = doc.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!isCommandSafe(e.tagName()) || !isCommandSafe(e.text()))
            return e.tagName();
        const QDomNamedNodeMap attrs = e.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            // A tab or another blank is a plain blank in a value (writableGroups),
            // judged with its group, which names its field.
            if (!isCommandSafe(a.name()) || !isCommandSafe(ParameterTable::withPlainBlanks(a.value())))
                return e.tagName() + QLatin1Char('/') + a.name();
        }
    }
    return QString();
}
