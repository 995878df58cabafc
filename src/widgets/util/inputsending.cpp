/*
 * Sends an input box's text at once when there is no connection or the text is short. Otherwise it
 * sends only after a Yes to a question giving the line count. Text that went out is added to the
 * box's history when one is attached.
 */
#include "inputsending.h"

#include "inputhistory.h"
#include "irc/composition.h"
#include "messageboxes.h"

#include <QLineEdit>
#include <QPointer>

namespace inputsending {

namespace {
void remember(QLineEdit *input, const QString &text)
{
    if (!input)
        return;
    if (auto *history = input->findChild<InputHistory *>(QString(), Qt::FindDirectChildrenOnly))
        history->add(text);
}
} // namespace

void sendInput(QLineEdit &input, bool connected, std::function<bool(const QString &)> send)
{
    const QString text = input.text();
    // The count is of the messages the text becomes, as messageLines splits it: 20 go out at once,
    // 21 ask first.
    const qsizetype count = messageLines(text).size();
    if (!connected || count <= LinesWithoutAsking) {
        if (send(text)) {
            remember(&input, text);
            input.clear();
        }
        return;
    }
    messageboxes::askYesNo(
        input.window(), QStringLiteral("pastequestion"), QStringLiteral("Velmora Messenger"),
        QStringLiteral("You are about to send %1 lines. Do you wish to continue?").arg(count),
        [box = QPointer<QLineEdit>(&input), text, send = std::move(send)] {
            if (!send(text))
                return;
            remember(box, text);
            // By the time Yes is pressed, the box may be gone or may hold new typing, which is
            // left as it is.
            if (box && box->text() == text)
                box->clear();
        });
}

} // namespace inputsending
