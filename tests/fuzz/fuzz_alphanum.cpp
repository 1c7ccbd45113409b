// The natural order is a consistent order: antisymmetric, reflexive,
// transitive over any three texts, and the sort puts a list in it.
#include "fuzzcheck.h"

#include "config/alphanum.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {
// Reduces a result to -1, 0 or 1, so that only directions are compared: 5 and -2 become 1 and -1.
int sign(int v) { return (v > 0) - (v < 0); }

QString takeText(FuzzedDataProvider &in)
{
    // At most 40 bytes; fromUtf8 puts replacement characters for broken sequences, and the
    // explicit size keeps NULs.
    const std::string raw = in.ConsumeRandomLengthString(40);
    return QString::fromUtf8(raw.data(), int(raw.size()));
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
    QStringList list;
    // The cap bounds the triple loop below: 16 texts give 4096 triples.
    while (in.remaining_bytes() > 0 && list.size() < 16)
        list << takeText(in);
    for (const QString &a : list) {
        FUZZ_CHECK(AlphaNum::compare(a, a) == 0, a);
        for (const QString &b : list) {
            const int ab = sign(AlphaNum::compare(a, b));
            FUZZ_CHECK(ab == -sign(AlphaNum::compare(b, a)), a + QStringLiteral(" | ") + b);
            FUZZ_CHECK(AlphaNum::lessThan(a, b) == (ab < 0), a + QStringLiteral(" | ") + b);
            for (const QString &c : list) {
                // Ties are included, so texts that compare equal must also behave alike against a
                // third.
                if (ab <= 0 && sign(AlphaNum::compare(b, c)) <= 0)
                    FUZZ_CHECK(AlphaNum::compare(a, c) <= 0, a + QStringLiteral(" | ") + b + QStringLiteral(" | ") + c);
            }
        }
    }
    const QStringList sorted = AlphaNum::sort(list);
    // Without this a sort that drops entries could pass. Comparing neighbours is then enough, as
    // transitivity was checked above.
    FUZZ_CHECK(sorted.size() == list.size(), QString());
    for (int i = 1; i < sorted.size(); ++i)
        FUZZ_CHECK(AlphaNum::compare(sorted.at(i - 1), sorted.at(i)) <= 0, sorted.at(i - 1) + QStringLiteral(" | ") + sorted.at(i));
    return 0;
}
