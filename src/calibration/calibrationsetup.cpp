/*
 * Turns texts and choices of the tank page into plain values. The flags collapse into one tank
 * mode, and that mode with the phase picks which sensors are read.
 */
#include "calibrationsetup.h"

#include <QRegularExpression>

double coordinateDegrees(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d+)?)\\s*([NSEWnsew]?)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return 0.0;
    // A letter S or W flips the sign of the number as written, so "55.5 S" gives -55.5.
    const double degrees = m.captured(1).toDouble();
    const QChar hemisphere = m.captured(2).isEmpty() ? QChar() : m.captured(2).at(0).toUpper();
    return hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W') ? -degrees : degrees;
}

TankMode tankModeOf(bool useTank2, bool useFls2, bool communicatingTanks)
{
    if (!useFls2)
        return TankMode::OneTankOneSensor;   // the page never offers tank 2 without sensor 2
    if (!useTank2)
        return TankMode::OneTankTwoSensors;
    return communicatingTanks ? TankMode::CommunicatingTanks : TankMode::IndependentTanks;
}

MeasurementCase measurementCaseOf(TankMode mode, bool tank2Phase)
{
    if (tank2Phase)
        return MeasurementCase::Tank2;
    // Independent tanks in their first phase fall through to Tank1, since only one sensor is read
    // then.
    if (mode == TankMode::OneTankTwoSensors || mode == TankMode::CommunicatingTanks)
        return MeasurementCase::TwoSensors;
    return MeasurementCase::Tank1;
}
