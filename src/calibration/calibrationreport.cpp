/*
 * Copies a run's set-up, tables, times and place into one plain value that the reports can be made
 * from.
 */
#include "calibrationreport.h"
#include "calibrationrun.h"

CalibrationReport CalibrationReport::fromRun(const CalibrationRun &run)
{
    CalibrationReport r;
    r.setup = run.setup();
    // The phase flag outlives finish, so it still tells that tank 2 was reached.
    r.tank2Shown = run.onTank2();
    r.table1 = run.table1();
    r.table2 = run.table2();
    r.startDate = run.calibrationStartDate();
    r.startStamp = run.calibrationStartStamp();
    r.endStamp = run.calibrationEndStamp();
    r.tank1StartTime = run.tank1StartTime();
    r.tank1EndTime = run.tank1EndTime();
    r.tank2StartTime = run.tank2StartTime();
    r.tank2EndTime = run.tank2EndTime();
    r.latitude = run.calibrationLatitude();
    r.longitude = run.calibrationLongitude();
    r.fuelTemperature = run.fuelTemperature();
    return r;
}
