#pragma once
#include <QString>

// Litres as the tank page and the calibration tables write them: a decimal
// point, at most three decimals, no trailing zeros ("50", "50.5").
QString formatLitres(double litres);
// A litre text as a number. A comma counts as the decimal point; an empty or
// non-numeric text gives 0 with ok false.
double litresValue(const QString &text, bool *ok = nullptr);

// The spill volume and the number of spills of one tank, as the tank page shows them.
struct SpillPlan
{
    QString volume;
    QString steps;
};

namespace SpillPlanning {

constexpr int kDefaultSpills = 20;
// A smaller spill cannot be poured and read back reliably: the run refuses it.
constexpr double kMinimumSpillLitres = 1.0;

// The default plan of a tank volume: 20 equal spills when they come out in
// whole litres, otherwise whole-litre spills of volume / 20 and as many as it
// takes to reach the volume (the last one partial). A tank below 20 litres
// gets spill volume 0 and 0 spills.
SpillPlan fromTankVolume(const QString &tankVolume);

// The number of spills for a spill volume the operator typed. Fewer than 20
// spills are not allowed: the volume is then replaced by volume / 20, unless
// that is below 1 litre (a tank under 20 litres), when the typed volume stays.
// A spill below 1 litre gives 0 spills and keeps the typed volume.
SpillPlan fromSpillVolume(const QString &tankVolume, const QString &spillVolume);

// True when a run may start with this spill volume (a number of at least 1 litre).
bool spillUsable(const QString &spillVolume);

} // namespace SpillPlanning
