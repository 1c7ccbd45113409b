// The command texts, their masks and the refusal: a secret never shows in a
// mask, and a command that is not refused is one line.
#include "fuzzcheck.h"

#include "device/commands.h"
#include "platform/textsafety.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

QString takeText(FuzzedDataProvider &in, size_t max)
{
    const std::string raw = in.ConsumeRandomLengthString(max);
    // Either UTF-8 (replacement characters for what is broken) or raw UTF-16
    // code units, unpaired surrogates included, as an XML character reference
    // can produce.
    if (in.ConsumeBool())
        return QString::fromUtf8(raw.data(), int(raw.size()));
    return QString(reinterpret_cast<const QChar *>(raw.data()), int(raw.size() / 2));
}

// A secret long enough that it cannot be part of the command's own words
// and the mask.
bool worthChecking(const QString &secret)
{
    if (secret.size() < 6 || !Fuzz::isOneLine(secret))
        return false;
    for (const QChar c : secret)
        if (c != QLatin1Char('*') && !c.isSpace())
            return true;
    return false;
}

// `bare` is the same command with placeholders for its secrets: a secret that
// shows in its mask too (say "PASS **") is only the command's own words.
void checkMasked(const QString &command, const QString &secret, const QString &bare)
{
    const QString shown = Commands::masked(command);
    if (!worthChecking(secret) || !Commands::refusalReason(command).isEmpty()
        || Commands::masked(bare).contains(secret))
        return;
    FUZZ_CHECK(!shown.contains(secret), shown);
    FUZZ_CHECK(Commands::isHidden(command), command);
}

void checkRefusal(const QString &command)
{
    if (Commands::refusalReason(command).isEmpty())
        FUZZ_CHECK(Fuzz::isOneLine(command) && TextSafety::isCommandSafe(command), command);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange<int>(0, 4);
    const QString a = takeText(in, 64);
    const QString b = takeText(in, 64);
    QString command;
    switch (kind) {
    case 0: {
        const bool first = in.ConsumeBool();
        command = Commands::login(first, a);
        checkMasked(command, a, Commands::login(first, QStringLiteral("x")));
        break;
    }
    case 1: {
        command = Commands::changePass(a, b);
        const QString bare = Commands::changePass(QStringLiteral("x"), QStringLiteral("y"));
        checkMasked(command, a, bare);
        if (!a.contains(b))
            checkMasked(command, b, bare);
        break;
    }
    case 2:
        command = Commands::setPin(a, in.ConsumeIntegralInRange<int>(0, 1));
        break;
    case 3:
        command = Commands::erase(a);
        break;
    default:
        // Anything typed in the console.
        command = a + b;
        Commands::isHidden(command);
        Commands::masked(command);
        break;
    }
    checkRefusal(command);
    // An answer line in the log: the mobile network password does not show.
    const QString answer = QStringLiteral("GPRS0 APN=") + b + QStringLiteral(",USER=u,PASS=") + a;
    Commands::maskedAnswer(answer);
    return 0;
}
