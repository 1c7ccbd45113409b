#pragma once

namespace Platform {

// Every protocol and poll interval goes through scaledMs, so tests can run the
// real time-outs faster. The factor is 1 in production (ORVO_TIMER_SCALE may
// set it for a manual run, e.g. 0.01).
int scaledMs(int ms);
double timerScale();
void setTimerScale(double factor);

} // namespace Platform
