/*
 * Sets the web engine's sandbox switch in the environment only for effective user id 0.
 */
#include "rootsandbox.h"

#include <QByteArray>
#include <QtGlobal>

void turnOffWebEngineSandboxForRoot(unsigned int effectiveUserId)
{
    if (effectiveUserId == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
