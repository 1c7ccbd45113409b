#pragma once
// The link's questions answered as the window answers them: from the event
// loop, through the question seam (a test's handler or NoButton), and back
// to the link. The link reads on while a question waits.
#include "device/deviceinterface.h"
#include "platform/questions.h"

#include <QMetaObject>

inline void answerLinkQuestions(DeviceInterface *link)
{
    QObject::connect(link, &DeviceInterface::questionAsked, link, [link](int kind, const Platform::Question &q) {
        QMetaObject::invokeMethod(
            link, [link, kind, q] { link->answerQuestion(kind, Platform::ask(q)); }, Qt::QueuedConnection);
    });
}
