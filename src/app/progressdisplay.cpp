#include "progressdisplay.h"

#include <QEvent>
#include <QProgressBar>

namespace ProgressDisplay {

void setValue(QProgressBar *bar, int value)
{
    if (!bar || bar->value() == value)
        return;
    // With updates held, setValue() skips its repaint(); enabling them again
    // schedules the paint the bar needs.
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

namespace {
// Sets the flag again whenever the bar gets an event (a polish is followed by
// some). A paint in between draws the widgets behind the bar too, as without
// the flag: the same pixels, only more work.
class OpaqueKeeper : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *) override
    {
        auto *bar = static_cast<QWidget *>(watched);
        if (!bar->testAttribute(Qt::WA_OpaquePaintEvent))
            bar->setAttribute(Qt::WA_OpaquePaintEvent);
        return false;
    }
};
} // namespace

void paintAlone(QProgressBar *bar)
{
    if (!bar)
        return;
    bar->setAttribute(Qt::WA_OpaquePaintEvent);
    bar->installEventFilter(new OpaqueKeeper(bar));
}

} // namespace ProgressDisplay
