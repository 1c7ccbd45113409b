#pragma once
#include <QDateTime>
#include <functional>

namespace Platform {

// The PC's local date and time, for names and stamps of files the program
// writes; tests replace it to stand the clock where they need it.
QDateTime localNow();
void setLocalNowOverride(std::function<QDateTime()> now);

} // namespace Platform
