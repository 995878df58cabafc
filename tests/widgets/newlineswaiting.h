#pragma once

#include "chat/chatview.h"

#include <QCoreApplication>
#include <QTest>

// Waits until a view has taken in the lines appended to it, a frame after they came, and has
// drawn them. False when the frame never came.
inline bool waitForNewLines(const ChatView &view)
{
    const bool takenIn = QTest::qWaitFor([&view] { return !view.hasPendingLines(); });
    QCoreApplication::processEvents();
    return takenIn;
}
