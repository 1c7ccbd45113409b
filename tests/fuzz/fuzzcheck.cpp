#include "fuzzcheck.h"

#include <QtGlobal>

namespace Fuzz {

void silenceQtMessages()
{
    if (qEnvironmentVariableIsSet("ORVO_FUZZ_VERBOSE"))
        return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(msg));
            std::abort();
        }
    });
}

} // namespace Fuzz
