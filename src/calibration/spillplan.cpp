/*
 * Turns the litre texts of a tank into a spill volume and a number of spills. Both planners read
 * their input through litresValue and write computed fractions through formatLitres, so typed
 * commas and rounding are handled in one place. The last spill may be partial, which is why counts
 * are rounded up.
 */
#include "spillplan.h"

#include <cmath>

QString formatLitres(double litres)
{
    if (!std::isfinite(litres))
        return QStringLiteral("0");
    double rounded = std::round(litres * 1000.0) / 1000.0;
    if (rounded == 0.0)
        rounded = 0.0;   // no "-0"
    // Three decimals are always written first, so chopping zeros stops at the point: "50.000"
    // becomes "50." and then "50", never "5".
    QString text = QString::number(rounded, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

double litresValue(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool parsed = false;
    const double value = t.toDouble(&parsed);
    const bool good = parsed && std::isfinite(value);
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

namespace SpillPlanning {

SpillPlan fromTankVolume(const QString &tankVolume)
{
    const double volume = litresValue(tankVolume);
    const double perSpill = volume / kDefaultSpills;
    SpillPlan plan;
    plan.steps = QString::number(kDefaultSpills);
    // Equal floor and ceiling mean a whole number: 500 litres give 20 spills of 25. For 510
    // litres, 25.5 is cut to 25, and 510 / 25 = 20.4 makes 21 spills.
    if (int(std::floor(perSpill)) == int(std::ceil(perSpill))) {
        plan.volume = formatLitres(perSpill);
        return plan;
    }
    const int spill = int(std::floor(perSpill));
    plan.volume = QString::number(spill);
    // A spill cut to 0 must not reach the division: 15 litres / 20 = 0.75 ends here.
    plan.steps = spill < 1 ? QStringLiteral("0") : QString::number(int(std::ceil(volume / spill)));
    return plan;
}

SpillPlan fromSpillVolume(const QString &tankVolume, const QString &spillVolume)
{
    SpillPlan plan{spillVolume, QStringLiteral("0")};
    const double spill = litresValue(spillVolume);
    if (spill < kMinimumSpillLitres)
        return plan;
    const double volume = litresValue(tankVolume);
    // With 500 litres, a typed 50 would need only 10 spills, so the plan becomes 20 of 25. A typed
    // 20 needs 25 and stays.
    const int spills = int(std::ceil(volume / spill));
    const QString twentieth = formatLitres(volume / kDefaultSpills);
    // A tank under 20 litres cannot take 20 spills the run accepts: the
    // typed spill then stays, with as many spills as it takes.
    if (spills < kDefaultSpills && spillUsable(twentieth)) {
        plan.steps = QString::number(kDefaultSpills);
        plan.volume = twentieth;
        return plan;
    }
    plan.steps = QString::number(spills);
    return plan;
}

bool spillUsable(const QString &spillVolume)
{
    bool ok = false;
    const double spill = litresValue(spillVolume, &ok);
    return ok && spill >= kMinimumSpillLitres;
}

} // namespace SpillPlanning
