#pragma once
#include <QtGlobal>

// Where a walk over parameter groups stands with the answer awaited: which
// instance of a two-instance group is asked for, and whether the request was
// already sent again for an answer without its keyword.
struct AnswerCheck
{
    quint8 instance = 0;
    bool retried = false;

    void reset() { *this = AnswerCheck(); }
};
