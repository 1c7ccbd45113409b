// The configuration server's notices among relayed answers, and the login
// scrambling: any text is classified, and scrambling twice gives it back.
#include "fuzzcheck.h"

#include "device/serverprotocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string keyBytes = in.ConsumeBytesAsString(8);
    const QByteArray key = QByteArray::fromStdString(keyBytes);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(rest.data(), int(rest.size()));
    ServerProtocol::noticeOf(text);
    if (key.size() == 8) {
        FUZZ_CHECK(ServerProtocol::cryptString(ServerProtocol::cryptString(text, key), key) == text, text);
        ServerProtocol::loginKey(text, key);
        ServerProtocol::loginObject(text, text, key);
    }
    return 0;
}
