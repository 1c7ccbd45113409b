// The whole link fed with tracker bytes: a connected link takes answers in
// any pieces, time-outs, requests, a configuration write and typed commands
// in any order. Every write to the port is exactly one command ending in
// CR LF, with no CR, LF or NUL inside.
#include "linkquestions.h"
#include "fuzzcheck.h"
#include "faketransport.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/textsafety.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

// Decodes the input into a script of link calls and port bytes, and checks every command at the
// moment the link writes it. The initializer prepares what all runs share; each run then builds
// its own link over this transport, brings it to a connected state, spends the remaining bytes on
// steps and tears the link down. The override of write() checks first and only then hands the
// bytes to the fake port.
class CheckedTransport : public FakeTransport
{
public:
    using FakeTransport::FakeTransport;
    qint64 write(const QByteArray &data) override
    {
        FUZZ_CHECK(data.endsWith("\r\n"), QString::fromLatin1(data.toHex()));
        // With the ending checked, cutting two bytes leaves the bare command: "ABC\r\n" gives
        // "ABC". Two commands glued into one write would leave the first CR LF in the body, where
        // the next check finds it.
        const QByteArray body = data.left(data.size() - 2);
        FUZZ_CHECK(!body.contains('\r') && !body.contains('\n') && !body.contains('\0'),
                   QString::fromLatin1(data.toHex()));
        // Nor any other control character that would reach the tracker.
        FUZZ_CHECK(TextSafety::isCommandSafe(QString::fromUtf8(body)), QString::fromLatin1(data.toHex()));
        return FakeTransport::write(data);
    }
};

QCoreApplication *g_app = nullptr;
int g_answer = Platform::No;

QByteArray takeBytes(FuzzedDataProvider &in, size_t max)
{
    // The result may be shorter than max, and is empty once the input has run out. NUL bytes
    // inside it are kept.
    return QByteArray::fromStdString(in.ConsumeRandomLengthString(max));
}

// A changes document of known groups with values from the input.
QByteArray changesOf(FuzzedDataProvider &in)
{
    const QVector<ParameterGroups::Row> &rows = ParameterGroups::rows();
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("configuration"));
    doc.appendChild(root);
    const int groups = in.ConsumeIntegralInRange<int>(1, 4);
    for (int g = 0; g < groups; ++g) {
        // The range includes both ends, hence size minus one. The same row can be drawn twice, so
        // the document may hold duplicate groups.
        const ParameterGroups::Row &row = rows.at(in.ConsumeIntegralInRange<int>(0, rows.size() - 1));
        QDomElement e = doc.createElement(row.twoInstances ? row.element + QString::number(in.ConsumeIntegralInRange<int>(0, 1))
                                                           : row.element);
        // Every attribute of the row is set, even after the input has run out: the later ones are
        // then empty, not absent.
        for (const QString &name : row.attributes)
            e.setAttribute(name, QString::fromUtf8(takeBytes(in, 24)));
        root.appendChild(e);
    }
    return doc.toByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::silenceQtMessages();
    g_app = new QCoreApplication(*argc, *argv);
    // Static, because the folder is removed when this object is destroyed and the override must
    // outlast this function.
    static QTemporaryDir dir;
    Platform::setApplicationDirOverride(dir.path());
    Platform::setTimerScale(0.001);
    // Reads g_answer when a question is asked, so a step that changes it affects the questions
    // that follow.
    Platform::setQuestionHandler([](const Platform::Question &) { return g_answer; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    auto *t = new CheckedTransport;
    t->setName(QStringLiteral("ttyFUZZ"));
    auto *link = new DeviceInterface(t);
    answerLinkQuestions(link);
    // Connected the way the program connects: identity, then the login verdict.
    link->readConfiguration();
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n");
    t->feed("PASS OK\r\n");

    int steps = 0;
    // At most 63 steps run, which bounds the time a long input can take. Each step uses up at
    // least one byte for its choice.
    while (in.remaining_bytes() > 0 && ++steps < 64) {
        switch (in.ConsumeIntegralInRange<int>(0, 12)) {
        case 0:
        case 1:
        case 2:
            t->feed(takeBytes(in, 512));
            break;
        case 3:
            link->answerTimeout();
            break;
        case 4:
            switch (in.ConsumeIntegralInRange<int>(0, 5)) {
            case 0: link->getStatus(); break;
            case 1: link->getFuel(); break;
            case 2: link->getOneWireStatus(); break;
            case 3: link->getAccValues(); break;
            case 4: link->getRfid(); break;
            default: link->getImeiStatus(); break;
            }
            break;
        case 5:
            link->readConfiguration();
            break;
        case 6: {
            QBuffer buffer;
            // Either raw bytes, which need not be XML at all, or a well-formed document that gets
            // past the XML parsing.
            buffer.setData(in.ConsumeBool() ? takeBytes(in, 1024) : changesOf(in));
            link->writeConfiguration(&buffer);
            break;
        }
        case 7:
            link->writeCommand(QString::fromUtf8(takeBytes(in, 128)));
            break;
        case 8:
            link->errorHandler(in.ConsumeIntegralInRange<int>(1, 13));
            break;
        case 9:
            link->authenticationDevice(QString::fromUtf8(takeBytes(in, 32)));
            break;
        case 10:
            g_answer = in.PickValueInArray({int(Platform::Yes), int(Platform::No), int(Platform::Cancel),
                                            int(Platform::NoButton)});
            break;
        case 11:
            // The person's requests, which wait while a sequence holds the line.
            switch (in.ConsumeIntegralInRange<int>(0, 6)) {
            case 0: link->changeOutputState(in.ConsumeBool()); break;
            case 1: link->sendTerminalCmd(QString::fromUtf8(takeBytes(in, 64))); break;
            case 2: link->getRootDirectories(); break;
            case 3: link->loginFs(QString::fromUtf8(takeBytes(in, 16))); break;
            case 4: link->makeFile(QStringLiteral("/sd/"), QString::fromUtf8(takeBytes(in, 16))); break;
            case 5: link->removePartialImage(); break;
            default: link->reloadDevice(); break;
            }
            break;
        default:
            // Gives queued events and due timers a turn, so the input also decides how many steps
            // pile up before they run.
            QCoreApplication::processEvents();
            break;
        }
    }
    QCoreApplication::processEvents();
    delete link;
    // processEvents() does not carry out deleteLater() requests posted outside a running event
    // loop. Sending them here keeps such objects from piling up over the runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
