/*
 * Builds the NickServ password-change form through the shared helpers; its callback sends
 * commands::changePassword and returns the result of sendOrRefuse.
 */
#include "changepassworddialog.h"

#include "irc/commands.h"
#include "irc/linesender.h"
#include "nickservdialogs.h"

#include <QBoxLayout>
#include <QLabel>

ChangePasswordDialog::ChangePasswordDialog(LineSender &server, QWidget *parent)
    : QDialog(parent), m_server(server)
{
    setUpNickServDialog(this, QStringLiteral("frmchpwd"),
                        QStringLiteral("Change Nickname Password"));
    buildChangeForm(this, QStringLiteral("Enter Your New Password"),
                    [this](const QString &password) {
                        return m_server.sendOrRefuse(commands::changePassword(password));
                    });
    auto *resultsLabel =
        new QLabel(QStringLiteral("Notice : View the results on the main text box."), this);
    resultsLabel->setObjectName(QStringLiteral("results"));
    // The cast assumes that the layout installed by the helpers is a QVBoxLayout; the label is
    // appended under the form.
    static_cast<QVBoxLayout *>(layout())->addWidget(resultsLabel);
}
