/*
 * Turns an error code into its enumerator's name, with "UnknownError" for codes not listed.
 */
#include "transport.h"

#include <QMetaEnum>

QString Transport::errorName(int code)
{
    const char *key = QMetaEnum::fromType<Error>().valueToKey(code);
    return key ? QString::fromLatin1(key) : QStringLiteral("UnknownError");
}
