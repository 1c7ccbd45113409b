#pragma once
#include "calibrationsetup.h"
#include "calibrationtable.h"

#include <QString>

class CalibrationRun;

// Everything the passport and the CSV files of a run are made from.
struct CalibrationReport
{
    CalibrationSetup setup;
    bool tank2Shown = false;   // two independent tanks, tank 2 measured (its tab shown)
    CalibrationTable table1;
    CalibrationTable table2;
    QString startDate;         // the tracker's date at the start, dd.MM.yy
    QString startStamp;
    QString endStamp;
    QString tank1StartTime;
    QString tank1EndTime;
    QString tank2StartTime;
    QString tank2EndTime;
    QString latitude;
    QString longitude;
    QString fuelTemperature;
    QString trackerSerial;
    QString plot1Path;         // the plot pictures the passport shows
    QString plot2Path;
    QString programVersion;
    QString buildDate;

    // The run's set-up, tables and members; the caller adds the tracker's
    // serial number, the picture paths and the program's version.
    static CalibrationReport fromRun(const CalibrationRun &run);

    // The two sensors share the tank-1 table, each with its own litres and readings.
    bool twoSensorLayout() const
    {
        const TankMode m = setup.mode();
        return m == TankMode::OneTankTwoSensors || m == TankMode::CommunicatingTanks;
    }
};
