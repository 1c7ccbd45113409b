#pragma once
#include <QString>

// The customer and vehicle record of a calibration (the customer page).
struct CustomerData
{
    QString contrAgent;
    QString customer;
    QString postCustomer;
    QString installer1;
    QString installer2;
    QString vehicleBrand;
    QString vehicleModel;
    QString vehicleNum;
};

// One fuel level sensor (FLS) as the tank page chose it.
struct SensorSetup
{
    int source = -1;     // index of the sensor's record in the tracker's fuel answer; -1 none
    QString sourceText;
    QString model;
    QString serial;
};

// How the tanks and sensors of a vehicle are measured.
enum class TankMode {
    OneTankOneSensor,
    OneTankTwoSensors,
    CommunicatingTanks,   // two tanks joined below, one sensor each, filled as one
    IndependentTanks,     // two tanks, one sensor each, calibrated one after the other
};

// Which reading the measurement takes and which table row it writes.
enum class MeasurementCase {
    Tank1,        // tank 1 with its one sensor
    Tank2,        // the second of two independent tanks, measured by sensor 2
    TwoSensors,   // both sensors at once (one tank with two sensors, communicating tanks)
};

// A coordinate as the status strip shows it, in degrees; a trailing
// hemisphere letter (N, S, E, W) is allowed. 0 when it is not a number.
double coordinateDegrees(const QString &text);

TankMode tankModeOf(bool useTank2, bool useFls2, bool communicatingTanks);
MeasurementCase measurementCaseOf(TankMode mode, bool tank2Phase);

// The tank page as it stood when the run started: the run and its reports
// work from this record, so a later change of the page (or the sensor lists
// refilled after a reconnection) cannot change a run under way.
struct CalibrationSetup
{
    CustomerData customer;
    QString tank1Volume;
    QString tank2Volume;
    bool useTank2 = false;
    bool useFls2 = false;
    bool independentTanks = true;
    bool communicatingTanks = false;
    bool tankTypesEnabled = false;
    SensorSetup fls1;
    SensorSetup fls2;
    QString tank1Spill;   // spill volume texts, litres
    QString tank2Spill;
    QString tank1Steps;   // number of spills texts
    QString tank2Steps;
    bool sumMode = false; // two sensors: the spill is split between them ("Сумма")
    int sensorMaximum = 1023;
    bool autoContinuation = false;
    QString autoContinuationMinutes;
    bool slowFlow = false;   // slow overflow between tanks: a longer stability hold

    TankMode mode() const { return tankModeOf(useTank2, useFls2, communicatingTanks); }
};
