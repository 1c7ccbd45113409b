#pragma once
// What the sequence tests against the simulated tracker share: the command
// numbers the catalogue lists for a firmware and a changes document made of
// given groups.
#include "device/parametergroups.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>

inline bool firstSeries(int n) { return (n >= 1 && n <= 157) || n == 202 || n == 203 || n == 204 || n == 207 || n == 208; }

// What the catalogue lists for a firmware group: the identification reads and
// the read and write numbers of the groups of its series.
inline QList<int> supportedFor(bool withSecondSeries)
{
    QList<int> list{6, 205, 2, 5, 14, 15};
    for (const ParameterGroups::Row &r : ParameterGroups::rows()) {
        for (int n : {int(r.readNumber), int(r.writeNumber)}) {
            if (n == 0 || list.contains(n))
                continue;
            if (firstSeries(n) || withSecondSeries)
                list.append(n);
        }
    }
    return list;
}

inline QByteArray docText(const QList<QDomElement> &elements)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("configuration"));
    doc.appendChild(root);
    for (const QDomElement &e : elements)
        root.appendChild(doc.importNode(e, true));
    return doc.toByteArray(1);
}
