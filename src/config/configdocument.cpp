#include "configdocument.h"

#include "config/configlog.h"
#include "config/parametertable.h"
#include "platform/textsafety.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QXmlStreamReader>

QDomElement createConfigElement(QDomDocument &doc, const QString &tagName,
                                const QStringList &list, const QString &text)
{
    QDomElement element = doc.createElement(tagName);
    for (int i = 0; i < list.size(); i += 2) {
        const QString &name = list.at(i);
        const QString value = (i + 1 < list.size()) ? list.at(i + 1) : QString();
        qCDebug(lcConfig) << "Element: " << name << "Value: " << maskedAttributeValue(name, value);
        // setAttribute replaces an attribute of the same name; adding attribute
        // nodes would keep both copies.
        element.setAttribute(name, value);
    }
    if (!text.isEmpty())
        element.appendChild(doc.createTextNode(text));
    return element;
}

QString configurationShapeError(const QByteArray &bytes)
{
    // The root is at depth 1, the parameter groups at depth 2.
    constexpr int kMaxDepth = 2;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxDepth)
                return QStringLiteral("line %1: element \"%2\" is nested deeper than a parameter group")
                    .arg(reader.lineNumber())
                    .arg(reader.name().left(40).toString());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError())
        return QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return QString();
}

bool isSecretAttribute(const QString &name)
{
    return name == QLatin1String("pass") || name == QLatin1String("password");
}

QString maskedAttributeValue(const QString &name, const QString &value)
{
    return isSecretAttribute(name) && !value.isEmpty() ? QStringLiteral("****") : value;
}

namespace {

// The value of an attribute in a name, value, ... list (the last one wins, as
// on an element); empty when absent.
QString pairValue(const QStringList &pairs, const QString &name)
{
    QString value;
    ParameterTable::pairValue(pairs, name, &value);
    return value;
}

// Texts are marked for the main window's translation, where they are shown.
QString userText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString separatorRefusal(const QString &tag, const QString &attribute, const QString &separator)
{
    const QString shown
        = separator == QLatin1String(" ") ? userText(QT_TRANSLATE_NOOP("MainWindow", "пробел")) : separator;
    return userText(QT_TRANSLATE_NOOP("MainWindow",
                                      "Значение «%1» содержит «%2»: терминал не сохранит его без искажений."))
        .arg(ParameterTable::shownName(tag, attribute), shown);
}

QString countRefusal(const QString &tag, int count)
{
    return userText(QT_TRANSLATE_NOOP("MainWindow", "Терминал принимает не больше %1 значений «%2»."))
        .arg(QString::number(count), ParameterTable::shownName(tag));
}

// Places kept by position: a later value without the one before it would
// take that one's place.
QString orderRefusal(const QString &tag, const QString &later, const QString &before)
{
    return userText(QT_TRANSLATE_NOOP("MainWindow",
                                      "«%1» задаётся только вместе с «%2»: терминал принимает значения по порядку."))
        .arg(ParameterTable::shownName(tag, later), ParameterTable::shownName(tag, before));
}

// Numbered values ("lls_adr0", "number_1", ...) of one stem, by number.
QMap<int, QString> numbered(const QStringList &pairs, const QString &stem)
{
    QMap<int, QString> values;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString &name = pairs.at(i);
        if (!name.startsWith(stem))
            continue;
        bool ok = false;
        const int n = name.mid(stem.size()).toInt(&ok);
        if (ok && n >= 0 && QString::number(n) == name.mid(stem.size()))
            values.insert(n, pairs.at(i + 1));
    }
    return values;
}

// The highest number of a non-empty value, or -1.
int lastFilled(const QMap<int, QString> &values)
{
    int last = -1;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.value().isEmpty())
            last = it.key();
    }
    return last;
}

// Lists the tracker keeps as addresses by place: an empty place is kept as
// one, but "-" (none) stands alone, and the places are counted.
QString addressListRefusal(const QString &tag, const QStringList &pairs, const QString &stem, int count,
                           bool noneMark)
{
    const QMap<int, QString> values = numbered(pairs, stem);
    if (lastFilled(values) >= count)
        return countRefusal(tag, count);
    if (noneMark && values.value(0) == QLatin1String("-")) {
        for (int i = 1; i < count; ++i) {
            if (!values.value(i).isEmpty())
                return userText(QT_TRANSLATE_NOOP("MainWindow",
                                                  "«%1»: «-» (нет устройств) не может стоять вместе с адресами."))
                    .arg(ParameterTable::shownName(tag));
        }
    }
    return QString();
}

// A server is kept as its address and its port: one without the other is
// no server, and the box names the server's own two fields.
QString serverPairRefusal(const QString &tag, const QStringList &pairs, const char *host, const char *port)
{
    const bool hostGiven = !pairValue(pairs, QLatin1String(host)).isEmpty();
    const bool portGiven = !pairValue(pairs, QLatin1String(port)).isEmpty();
    if (hostGiven == portGiven)
        return QString();
    return userText(QT_TRANSLATE_NOOP("MainWindow", "«%1» и «%2»: сервер задаётся адресом и портом вместе."))
        .arg(ParameterTable::shownName(tag, QLatin1String(host)), ParameterTable::shownName(tag, QLatin1String(port)));
}

QStringList serverRefusals(const QString &tag, const QStringList &pairs)
{
    QStringList why;
    for (const QString &pair : {serverPairRefusal(tag, pairs, "dn", "dn_port"),
                                serverPairRefusal(tag, pairs, "third_ip", "third_port")}) {
        if (!pair.isEmpty())
            why << pair;
    }
    if (!pairValue(pairs, QStringLiteral("third_ip")).isEmpty() && pairValue(pairs, QStringLiteral("dn")).isEmpty())
        why << orderRefusal(tag, QStringLiteral("third_ip"), QStringLiteral("dn"));
    return why;
}

// The command leaves an empty place out, so what follows it would move up; a
// main protocol of blanks is an empty one, and with none the command is empty.
QStringList protocolRefusals(const QString &tag, const QStringList &pairs)
{
    const auto given = [&pairs](const char *name) {
        return !ParameterTable::isBlankOnly(pairValue(pairs, QLatin1String(name)));
    };
    QStringList why;
    if (!given("main"))
        why << userText(QT_TRANSLATE_NOOP("MainWindow", "Значение «%1» не может быть пустым."))
                   .arg(ParameterTable::shownName(tag, QStringLiteral("main")));
    if (given("third") && !given("alt"))
        why << orderRefusal(tag, QStringLiteral("third"), QStringLiteral("alt"));
    return why;
}

} // namespace

QString unwritablePiece(const QString &tag, const QStringList &given)
{
    // Every field that holds one is named, each once.
    const QStringList pairs = ParameterTable::withPlainBlanks(given);
    QStringList why;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString separators = ParameterTable::separatorsOf(tag, pairs.at(i));
        for (const QChar c : separators) {
            if (pairs.at(i + 1).contains(c)) {
                why << separatorRefusal(tag, pairs.at(i), QString(c));
                break;
            }
        }
    }
    if (tag == QLatin1String("phones")) {
        // The answer separates the numbers with " (n)=".
        static const QRegularExpression separator(QStringLiteral(" \\(?\\d\\)?="));
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            const QRegularExpressionMatch m = separator.match(pairs.at(i + 1));
            if (m.hasMatch())
                why << separatorRefusal(tag, pairs.at(i), m.captured());
        }
    }
    why.removeDuplicates();
    return why.join(QLatin1Char('\n'));
}

QString unwritableValue(const QString &tag, const QStringList &given)
{
    const QStringList pairs = ParameterTable::withPlainBlanks(given);
    QStringList why;
    const QString piece = unwritablePiece(tag, pairs);
    if (!piece.isEmpty())
        why << piece;
    if (tag == QLatin1String("server_params")) {
        why << serverRefusals(tag, pairs);
    } else if (tag == QLatin1String("protocol")) {
        why << protocolRefusals(tag, pairs);
    } else if (tag == QLatin1String("phones")) {
        if (lastFilled(numbered(pairs, QStringLiteral("number_"))) > 4)
            why << countRefusal(tag, 5);
    } else if (tag == QLatin1String("lls_adreses")) {
        why << addressListRefusal(tag, pairs, QStringLiteral("lls_adr"), 7, true);
    } else if (tag == QLatin1String("rfid")) {
        why << addressListRefusal(tag, pairs, QStringLiteral("rfid_adr"), 4, true);
    } else if (tag == QLatin1String("ow_adr_settings")) {
        why << addressListRefusal(tag, pairs, QStringLiteral("ow_adr"), 4, false);
    }
    why.removeAll(QString());
    return why.join(QLatin1Char('\n'));
}

namespace {

// A line break would start a second command, another control character reach
// the tracker as one of its own: the field is named, the rest of the file stays.
QStringList controlRefusals(const QString &tag, const QStringList &pairs)
{
    QStringList why;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        if (!TextSafety::isCommandSafe(pairs.at(i + 1)))
            why << userText(QT_TRANSLATE_NOOP("MainWindow",
                                              "Значение «%1» содержит управляющий символ: терминал не примет его."))
                       .arg(ParameterTable::shownName(tag, pairs.at(i)));
    }
    return why;
}

} // namespace

QStringList attributePairs(const QDomElement &element)
{
    QStringList pairs;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        pairs << a.name() << a.value();
    }
    return pairs;
}

QString unwritableValue(const QDomElement &element)
{
    return unwritableValue(element.tagName(), attributePairs(element));
}

QStringList heldAttributes(const QDomElement &element, const QDomElement &held)
{
    QStringList kept;
    if (held.isNull())
        return kept;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (held.hasAttribute(a.name()) && held.attribute(a.name()) == a.value())
            kept << a.name();
    }
    return kept;
}

QString fileGroupRefusal(const QDomElement &element, const QDomElement &held)
{
    const QString tag = element.tagName();
    if (!ParameterTable::groupForElement(tag) && !ParameterTable::isIdentification(tag))
        return userText(QT_TRANSLATE_NOOP("MainWindow", "Группа «%1» неизвестна конфигуратору."))
            .arg(tag.left(40));
    // Every reason, so the person learns each field to mend at once.
    const QStringList pairs = ParameterTable::withPlainBlanks(attributePairs(element));
    QStringList why = controlRefusals(tag, pairs);
    const QString unwritable = unwritableValue(tag, pairs);
    if (!unwritable.isEmpty())
        why << unwritable;
    why << ParameterTable::holdBreaches(tag, pairs, heldAttributes(element, held));
    return why.join(QLatin1Char('\n'));
}

QDomDocument writableGroups(const QDomDocument &opened, QStringList *refusals, const QDomDocument &held,
                            const std::function<QString(const QString &tag)> &unsupported)
{
    QDomDocument changes = opened.cloneNode(true).toDocument();
    QDomElement root = changes.documentElement();
    // Every kind of blank in a file is a plain one, as it is when typed.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            QDomAttr a = attributes.item(i).toAttr();
            a.setValue(ParameterTable::withPlainBlanks(a.value()));
        }
    }
    const QDomElement heldRoot = held.documentElement();
    bool refused = false;
    QSet<QString> seen, repeated;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (seen.contains(e.tagName()))
            repeated << e.tagName();
        seen << e.tagName();
    }
    seen.clear();
    for (QDomElement e = root.firstChildElement(); !e.isNull();) {
        const QDomElement next = e.nextSiblingElement();
        const QString tag = e.tagName();
        QString why;
        if (repeated.contains(tag)) {
            // Two values for one group: neither can be told the one meant, so
            // none is written; the group is named once.
            if (!seen.contains(tag))
                why = userText(QT_TRANSLATE_NOOP("MainWindow",
                                                 "«%1» задан в файле несколько раз, ни одно из значений не будет "
                                                 "записано."))
                          .arg(ParameterTable::shownName(tag.left(40)));
            seen << tag;
            root.removeChild(e);
            refused = true;
        } else {
            why = fileGroupRefusal(e, heldRoot.isNull() ? QDomElement() : heldRoot.firstChildElement(tag));
            if (why.isEmpty() && unsupported)
                why = unsupported(tag);
            if (!why.isEmpty()) {
                root.removeChild(e);
                refused = true;
            }
        }
        if (!why.isEmpty()) {
            qCWarning(lcConfig).noquote() << "Group of the file not taken for writing: " << tag.left(40) << why
                                          << "/C:12";
            if (refusals)
                *refusals << why;
        }
        e = next;
    }
    if (refused && root.firstChildElement().isNull())
        return QDomDocument();   // nothing left to write
    return changes;
}

QDomDocument withKeptValues(const QDomDocument &changes, const QDomDocument &held)
{
    QDomDocument out = changes.cloneNode(true).toDocument();
    const QDomElement heldRoot = held.documentElement();
    if (heldRoot.isNull())
        return out;
    for (QDomElement e = out.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QStringList missing = ParameterTable::keptWhenMissing(e.tagName(), attributePairs(e));
        if (missing.isEmpty())
            continue;
        const QDomElement known = heldRoot.firstChildElement(e.tagName());
        for (const QString &name : missing) {
            if (known.hasAttribute(name))
                e.setAttribute(name, known.attribute(name));
        }
    }
    return out;
}
