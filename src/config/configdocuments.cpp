#include "configdocuments.h"
#include "config/configlog.h"
#include "configdocument.h"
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

int ConfigDocuments::takeReadConfiguration(const QDomDocument &read)
{
    config = read;
    QDomElement configRoot = config.documentElement();
    const QDomElement changesRoot = changes.documentElement();
    if (configRoot.isNull() || changesRoot.isNull())
        return 0;
    int count = 0;
    for (QDomElement e = changesRoot.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QDomElement old = configRoot.firstChildElement(e.tagName());
        if (!old.isNull())
            configRoot.removeChild(old);
        configRoot.appendChild(config.importNode(e, true));
        ++count;
    }
    return count;
}

void ConfigDocuments::takeOpenedConfiguration(const QDomDocument &opened, const QDomDocument &pending)
{
    config = opened;
    changes = pending;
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
            if (!isCommandSafe(a.name()) || !isCommandSafe(a.value()))
                return e.tagName() + QLatin1Char('/') + a.name();
        }
    }
    return QString();
}
