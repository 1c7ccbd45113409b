/*
 * Multiplies intervals by one process-wide factor, read from ORVO_TIMER_SCALE on first use; a
 * value that is missing, unreadable or not positive counts as 1.
 */
#include "timerscale.h"

#include <QString>
#include <cmath>

namespace Platform {
namespace {
double &factor()
{
    static double f = [] {
        bool ok = false;
        const double env = qEnvironmentVariable("ORVO_TIMER_SCALE").toDouble(&ok);
        return ok && env > 0 ? env : 1.0;
    }();
    return f;
}
} // namespace

double timerScale() { return factor(); }

void setTimerScale(double f) { factor() = f > 0 ? f : 1.0; }

int scaledMs(int ms)
{
    if (factor() == 1.0)
        return ms;
    // Never below 1 once scaled: 20 ms at 0.01 is 0.2, which rounds to 0 and is raised to 1.
    return qMax(1, int(std::lround(ms * factor())));
}

} // namespace Platform
