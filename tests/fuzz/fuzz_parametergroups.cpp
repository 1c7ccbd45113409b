// The parameter-group parsers and write builders: an answer of any row is
// parsed, the element it yields is built back into a write command, and a
// command built from any values is one line or refused.
#include "fuzzcheck.h"

#include "config/configdocument.h"
#include "device/answermatch.h"
#include "device/parametergroups.h"
#include "platform/textsafety.h"

#include <QDomDocument>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

QString takeText(FuzzedDataProvider &in, size_t max)
{
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(max)));
}

void checkWrite(const QDomElement &element, const QList<int> &supported, const QString &password)
{
    const ParameterGroups::WriteCommand w = ParameterGroups::buildWriteCommand(element, supported, password);
    if (w.send) {
        FUZZ_CHECK(w.result == ParameterGroups::WriteResult::Send, w.text);
        FUZZ_CHECK(Fuzz::isOneLine(w.text), w.text);
        FUZZ_CHECK(TextSafety::isCommandSafe(w.text), w.text);
        FUZZ_CHECK(!w.text.isEmpty(), element.tagName());
    }
    if (w.result == ParameterGroups::WriteResult::Refused)
        FUZZ_CHECK(!w.send && !w.error.isEmpty(), element.tagName());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVector<ParameterGroups::Row> &rows = ParameterGroups::rows();
    static const QList<int> allSupported = [&rows] {
        QList<int> list;
        for (const ParameterGroups::Row &r : rows)
            list << r.readNumber << r.writeNumber;
        return list;
    }();

    FuzzedDataProvider in(data, size);
    const ParameterGroups::Row &row = rows.at(in.ConsumeIntegralInRange<int>(0, rows.size() - 1));
    const int getterIndex = in.ConsumeIntegralInRange<int>(0, 2);
    const bool fromAnswer = in.ConsumeBool();
    const QString password = takeText(in, 16);
    QDomDocument doc;

    if (fromAnswer) {
        // An answer as the tracker sends it, parsed and written back.
        const QString answer = takeText(in, 4096);
        const ParameterGroups::Parsed p = ParameterGroups::parseAnswer(row.readNumber, answer, getterIndex);
        if (p.ok && !answer.contains(QLatin1Char('\r')) && !answer.contains(QLatin1Char('\n'))) {
            // A line before the answer (the getter's echo) changes nothing.
            const ParameterGroups::Parsed echoed
                = ParameterGroups::parseAnswer(row.readNumber, row.readText + QStringLiteral("\r\n") + answer, getterIndex);
            FUZZ_CHECK(echoed.ok && echoed.tag == p.tag && echoed.pairs == p.pairs, answer);
        }
        // The request judges the answer by the same reading: what it takes as
        // its own its handler parses, and a blank before it changes nothing.
        const QString getter = ParameterGroups::readCommandText(row.readNumber, getterIndex % 2, password);
        if (AnswerMatch::judge(row.readNumber, getter, answer) == AnswerMatch::Verdict::Own
            && !answer.contains(QLatin1String("Not supported!"))
            && !answer.contains(QLatin1String("Access denied!"), Qt::CaseInsensitive))
            FUZZ_CHECK(ParameterGroups::parseAnswer(row.readNumber, answer, getterIndex % 2).ok, answer);
        if (p.ok && !answer.contains(QLatin1Char('\r')) && !answer.contains(QLatin1Char('\n')))
            FUZZ_CHECK(ParameterGroups::parseAnswer(row.readNumber, QLatin1Char(' ') + answer, getterIndex).pairs == p.pairs,
                       answer);
        // An answer cut at a comma goes on only with a field it lacks.
        AnswerMatch::shape(row.readNumber, getter, answer);
        const QString head = answer.section(QLatin1Char(','), 0, 0) + QLatin1Char(',');
        const QString tail = answer.section(QLatin1Char(','), 1);
        const bool oneLine = !head.contains(QLatin1Char('\r')) && !head.contains(QLatin1Char('\n'));
        if (oneLine && AnswerMatch::continues(row.readNumber, head, tail)
            && ParameterGroups::parseAnswer(row.readNumber, head, 0).ok)
            FUZZ_CHECK(AnswerMatch::shape(row.readNumber, getter, head) == AnswerMatch::Shape::Cut, answer);
        if (!p.ok || !p.special.isEmpty() || p.tag.isEmpty())
            return 0;
        FUZZ_CHECK(p.pairs.size() % 2 == 0, p.tag);
        const QDomElement e = createConfigElement(doc, p.tag, p.pairs);
        checkWrite(e, allSupported, password);
    } else {
        // Values as a file or the form may hold them.
        QString tag = row.element;
        if (row.twoInstances)
            tag += QString::number(getterIndex % 2);
        QStringList pairs;
        for (const QString &name : row.attributes) {
            if (in.remaining_bytes() == 0)
                break;
            pairs << name << takeText(in, 64);
        }
        const QDomElement e = createConfigElement(doc, tag, pairs);
        checkWrite(e, in.ConsumeBool() ? allSupported : QList<int>(), password);
    }
    ParameterGroups::readCommandText(row.readNumber, getterIndex, password);
    return 0;
}
