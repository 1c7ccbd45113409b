// Large input from outside takes time in proportion to its size: tracker
// answers, parameter answers, a configuration file, an update server's chunk
// and the natural order, each at 256 KiB and at 1 MiB. Prints both times and
// the ratio of the larger to four times the smaller (1 is linear, 4 would be
// quadratic); the goal is a ratio below 2.
#include "faketransport.h"

#include "app/configactions.h"
#include "config/alphanum.h"
#include "config/configdocuments.h"
#include "device/commands.h"
#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "device/statusparsers.h"
#include "files_updates/updateprotocol.h"
#include "platform/appdir.h"
#include "platform/questions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSmall = 256 * 1024;
constexpr int kLarge = 1024 * 1024;
constexpr double kGoal = 2.0;

// `unit` repeated up to about `size` bytes.
QByteArray repeated(const QByteArray &unit, int size)
{
    QByteArray out;
    out.reserve(size + unit.size());
    while (out.size() + unit.size() <= size)
        out += unit;
    return out;
}

double medianMs(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool g_allLinear = true;

// `make(size)` prepares the work on an input of that size.
void measure(const char *what, const std::function<std::function<void()>(int size)> &make)
{
    const std::function<void()> small = make(kSmall);
    const std::function<void()> large = make(kLarge);
    small();   // warm up
    const double s = medianMs(small, 7);
    const double l = medianMs(large, 5);
    const double ratio = l / (4.0 * std::max(s, 1e-3));
    g_allLinear = g_allLinear && ratio < kGoal;
    std::printf("%-40s 256 KiB: %8.2f ms  1 MiB: %8.2f ms  ratio to linear: %.2f (goal < %.0f)\n", what, s, l, ratio,
                kGoal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir dir;
    Platform::setApplicationDirOverride(dir.path());
    Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });

    // One long line of status fields, as a poll answer.
    measure("status answer, one line", [](int size) {
        const QString answer = QString::fromLatin1("ID=7 Soft=1.2 GPS=1 Time=10:11:12 14.09.18 "
                                                   + repeated("Nav=1 Lat=55.7 Lon=37.6 Speed=0 ", size));
        return [answer] {
            DEVICE_STATUS st;
            StatusParsers::parseStatus(answer, st);
            StatusParsers::parseFuel(answer);
            StatusParsers::parseRfid(answer);
            StatusParsers::parseCanLog(answer);
        };
    });
    measure("fuel and RFID answers, many values", [](int size) {
        const QString fuel = QString::fromLatin1("FUEL " + repeated("1234:25,", size));
        const QString rfid = QString::fromLatin1("RFID=" + repeated("00AB12CD:1,", size));
        return [fuel, rfid] {
            StatusParsers::parseFuel(fuel);
            StatusParsers::parseRfid(rfid);
        };
    });
    measure("parameter answers of every group", [](int size) {
        const QString answer = QString::fromLatin1(repeated("PHONES +79001112233,", size));
        return [answer] {
            for (const ParameterGroups::Row &row : ParameterGroups::rows())
                ParameterGroups::parseAnswer(row.readNumber, QString(row.readText) + QLatin1Char(' ') + answer, 0);
        };
    });
    // The whole link: bytes in pieces of 4 KiB as a serial port hands them
    // over, lines of an answer, then its end.
    measure("link, answer in 4 KiB pieces", [](int size) {
        const QByteArray bytes = repeated("LINE 0123456789 ABCDEFGHIJ 0123456789\r", size);
        return [bytes] {
            auto *t = new FakeTransport;
            t->setName(QStringLiteral("ttyBENCH"));
            DeviceInterface link(t);
            link.readConfiguration();
            for (int at = 0; at < bytes.size(); at += 4096)
                t->feed(bytes.mid(at, 4096));
            t->feed("\r\n");
        };
    });
    // A typed command answered by a stream of lines (a tracker's debug
    // output), each line a read of its own: the cost per line stays flat.
    measure("console stream, a read per line", [](int size) {
        const int lines = size / 32;
        return [lines] {
            auto *t = new FakeTransport;
            t->setName(QStringLiteral("ttyBENCH"));
            DeviceInterface link(t);
            QObject::connect(&link, &DeviceInterface::getSupportedCommands, [] { return QList<int>(); });
            link.readConfiguration();
            t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n");
            t->feed("PASS OK\r\n");
            link.sendTerminalCmd(QStringLiteral("SYSLOG LEVEL=ALL,I"));
            for (int i = 0; i < lines; ++i)
                t->feed("[ALL/I] GPS: fix 3D, sats 9+7 \r\n");
        };
    });
    measure("configuration file open", [](int size) {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n";
        xml += repeated(" <device_name name=\"Bus 12\" note=\"a group the tracker does not know\"/>\n", size - 40);
        xml += "</configuration>\n";
        return [xml] {
            QString error;
            const QDomDocument doc = ConfigActions::parseConfiguration(xml, &error);
            ConfigDocuments docs;
            ConfigDocuments::findUnsafeValue(doc);
            docs.takeOpenedConfiguration(doc.cloneNode(true).toDocument());
            docs.hasPendingChanges();
            docs.changesText();
        };
    });
    // A file chunk as the update server sends it, read off the socket in
    // pieces of one network packet.
    measure("update chunk in 1460-byte pieces", [](int size) {
        const QByteArray data = repeated("firmware", size * 3 / 4);
        const QByteArray message = "WRFILE fw.bin,0," + QByteArray::number(data.size()) + ";" + data.toBase64()
                                   + "complite";
        return [message] {
            QByteArray inbox;
            int checked = 0;
            int messages = 0;
            for (int at = 0; at < message.size(); at += 1460) {
                inbox += message.mid(at, 1460);
                messages += UpdateProtocol::takeMessages(inbox, false, &checked).size();
            }
            messages += UpdateProtocol::takeMessages(inbox, true, &checked).size();
            if (messages != 2)
                std::fprintf(stderr, "update chunk: %d messages instead of 2\n", messages);
        };
    });
    // Secrets are masked in everything shown or logged: a long run of "pass="
    // values with no comma between them, as a tracker answer, a typed command
    // and the raw bytes of the exchange log.
    measure("secret masks of pass=pass=...", [](int size) {
        const QByteArray bytes = repeated("pass=", size);
        const QString text = QString::fromLatin1(bytes);
        return [bytes, text] {
            Commands::maskedAnswer(text);
            Commands::masked(QStringLiteral("Name ") + text);
            Commands::maskedAnswerBytes(bytes);
        };
    });
    // The same answer through the link, which shows it on the console.
    measure("link, answer of pass=pass=...", [](int size) {
        const QByteArray bytes = repeated("pass=", size) + "\r\n";
        return [bytes] {
            auto *t = new FakeTransport;
            t->setName(QStringLiteral("ttyBENCH"));
            DeviceInterface link(t);
            link.readConfiguration();
            t->feed(bytes);
        };
    });
    measure("natural order of long versions", [](int size) {
        const QString a = QString::fromLatin1(repeated("1.2.10.", size));
        const QString b = QString::fromLatin1(repeated("1.2.10.", size - 7) + "1.2.9.");
        return [a, b] {
            AlphaNum::compare(a, b);
            AlphaNum::compare(b, a);
        };
    });
    return g_allLinear ? 0 : 2;
}
