/*
 * Gives the local time from a replacement function when one is installed, otherwise from Qt's
 * system clock; an empty function restores the latter.
 */
#include "clock.h"

namespace Platform {
namespace {
std::function<QDateTime()> &nowOverride()
{
    static std::function<QDateTime()> now;
    return now;
}
} // namespace

QDateTime localNow()
{
    return nowOverride() ? nowOverride()() : QDateTime::currentDateTime();
}

void setLocalNowOverride(std::function<QDateTime()> now)
{
    nowOverride() = std::move(now);
}

} // namespace Platform
