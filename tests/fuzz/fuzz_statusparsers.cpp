// The live-status parsers fed with any answer text.
#include "fuzzcheck.h"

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
    }
    return 0;
}
