#include "changenickdialog.h"

#include "irc/commands.h"
#include "irc/ircsession.h"
#include "irc/sessionpresenter.h"
#include "nickservdialogs.h"

ChangeNickDialog::ChangeNickDialog(IrcSession &session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setUpNickServDialog(this, QStringLiteral("nchange"), QStringLiteral("Change Nick"));
    // Blanks pass unchanged; only what cannot go out in one line is left behind.
    buildChangeForm(this, QStringLiteral("Enter Your New Nickname"),
                    [this](const QString &nick) { return change(nick); });
}

bool ChangeNickDialog::change(const QString &nick)
{
    return m_session.requestNick(nick);
}
