// The live-status parsers fed with any answer text, and the judge of each
// poll, identity and identification request against the same reading.
#include "fuzzcheck.h"

#include "device/answermatch.h"
#include "device/statusparsers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The link decodes answers as UTF-8; Latin-1 reaches every code unit below 256.
    for (const QString &answer : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        DEVICE_STATUS status;
        StatusParsers::parseStatus(answer, status);
        StatusParsers::statusFields(answer);
        QString text;
        StatusParsers::parseImei(answer, text);
        StatusParsers::parseFuel(answer);
        StatusParsers::parseInputs(answer);
        ONEWIRE_STATUS ow;
        StatusParsers::parseOneWire(answer, ow);
        StatusParsers::parseTemp(answer, text);
        ACC_VALUES acc;
        StatusParsers::parseAcc(answer, acc);
        StatusParsers::parseCanLog(answer);
        StatusParsers::parseRfid(answer);
        StatusParsers::parseOdometer(answer);

        // One reading judges and parses: the request takes the answer
        // exactly when its handler's reading finds it (the answers every
        // request takes and the echo of the command aside).
        const bool everyones = answer.contains(QLatin1String("Not supported!"))
            || answer.contains(QLatin1String("Access denied!"), Qt::CaseInsensitive);
        const QList<QPair<CommandNumber, const char *>> polls = {
            {Cmd::Status, "STATUS"},       {Cmd::Fuel, "FUEL"},          {Cmd::AnalogInput, "INPUTS"},
            {Cmd::OneWireStatus, "OWSTATUS"}, {Cmd::InternalTemp, "TEMP"}, {Cmd::AccValues, "ACC"},
            {Cmd::CanLogData, "CANLOG"},   {Cmd::Rfid, "RFID"},          {Cmd::Odometer, "ODM"},
            {Cmd::ImeiStatus, "IMEI"},     {Cmd::Imei, "IMEI"},          {Cmd::SerialNumber, "SN"}};
        for (const auto &[cmd, command] : polls) {
            const QString text = QString::fromLatin1(command);
            if (everyones || answer.trimmed().compare(text, Qt::CaseInsensitive) == 0)
                continue;
            const bool own = AnswerMatch::judge(cmd, text, answer) == AnswerMatch::Verdict::Own;
            FUZZ_CHECK(own == !StatusParsers::answerOf(cmd, answer).isNull(), text + QLatin1Char(' ') + answer);
            AnswerMatch::shape(cmd, text, answer);
        }
        // The tracker's debug line is no poll's answer, nor more of one.
        const QString debugLine = QStringLiteral("[ALL/I] ") + QString(answer).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        for (const auto &[cmd, command] : polls) {
            FUZZ_CHECK(AnswerMatch::judge(cmd, QString::fromLatin1(command), debugLine) == AnswerMatch::Verdict::Foreign,
                       debugLine);
            FUZZ_CHECK(!AnswerMatch::continues(cmd, answer, debugLine), debugLine);
        }
        const StatusParsers::Identification id = StatusParsers::parseIdentification(answer);
        // An identification goes on only with a label it lacks, and gains it.
        const QString first = answer.section(QLatin1Char('\n'), 0, 0);
        const QString rest = answer.section(QLatin1Char('\n'), 1);
        if (!rest.contains(QLatin1Char('\n')) && AnswerMatch::continues(Cmd::Who, first, rest)) {
            const QString label = rest.trimmed().section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
            FUZZ_CHECK(!first.contains(label) && AnswerMatch::joined(Cmd::Who, first + QLatin1Char('\n') + rest).contains(label),
                       answer);
        }
        // A line of the tracker's debug output ("[" first, one line) is never
        // an answer, even one that reads as an identification.
        const bool debugOutput = answer.trimmed().startsWith(QLatin1Char('['))
            && !answer.contains(QLatin1Char('\n')) && !answer.contains(QLatin1Char('\r'));
        if (!everyones && !debugOutput && answer.trimmed().compare(QLatin1String("WHO"), Qt::CaseInsensitive) != 0) {
            FUZZ_CHECK((AnswerMatch::judge(Cmd::Who, QStringLiteral("WHO"), answer) == AnswerMatch::Verdict::Own) == id.ok,
                       answer);
            FUZZ_CHECK(!id.whole || id.ok, answer);
        }
    }
    return 0;
}
