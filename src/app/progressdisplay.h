#pragma once

class QProgressBar;

namespace ProgressDisplay {

// Sets the bar's value as QProgressBar::setValue does, but leaves the paint to
// the event loop instead of repainting at once: the link reports progress from
// inside its answer handling, where an immediate repaint of the bar (and of
// everything behind it) would hold back the next command.
void setValue(QProgressBar *bar, int value);

// For a bar whose style paints every pixel of its rectangle: a change of the
// bar then repaints the bar alone, not the widgets behind it. The style sheet
// machinery clears the widget's opaque-paint flag when it polishes the bar;
// the bar keeps it from here on.
void paintAlone(QProgressBar *bar);

} // namespace ProgressDisplay
