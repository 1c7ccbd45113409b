#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

// Makes one configuration element in `doc` (not inserted anywhere).
// `list` is a flat name, value, name, value, ... list; each pair becomes an
// attribute (a later pair with the same name wins, a missing last value is
// empty). A non-empty `text` becomes the element's text content.
QDomElement createConfigElement(QDomDocument &doc, const QString &tagName,
                                const QStringList &list, const QString &text = QString());

// An attribute of the configuration document whose value is a secret (the
// mobile network password): it never appears in a log line.
bool isSecretAttribute(const QString &name);
// The value as it may appear in a log line.
QString maskedAttributeValue(const QString &name, const QString &value);
