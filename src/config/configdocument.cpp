#include "configdocument.h"

#include <QDebug>

QDomElement createConfigElement(QDomDocument &doc, const QString &tagName,
                                const QStringList &list, const QString &text)
{
    QDomElement element = doc.createElement(tagName);
    for (int i = 0; i < list.size(); i += 2) {
        const QString &name = list.at(i);
        const QString value = (i + 1 < list.size()) ? list.at(i + 1) : QString();
        qDebug() << "Element: " << name << "Value: " << maskedAttributeValue(name, value);
        // setAttribute replaces an attribute of the same name; adding attribute
        // nodes would keep both copies.
        element.setAttribute(name, value);
    }
    if (!text.isEmpty())
        element.appendChild(doc.createTextNode(text));
    return element;
}

bool isSecretAttribute(const QString &name)
{
    return name == QLatin1String("pass") || name == QLatin1String("password");
}

QString maskedAttributeValue(const QString &name, const QString &value)
{
    return isSecretAttribute(name) && !value.isEmpty() ? QStringLiteral("****") : value;
}
