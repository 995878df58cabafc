/*
 * Asks for the NickServ password for one nickname: setNick fills a read-only nickname box, and the
 * password box is masked. Both the OK button and Return in the password box run identify. identify
 * hands the password box to submitAndClose, together with a sender that wraps the text in
 * commands::identify. Change Nick closes the dialog and emits showChannelRequested before
 * changeNickRequested.
 */
#include "identifydialog.h"

#include "controls/sablecoolbutton.h"
#include "irc/commands.h"
#include "irc/linesender.h"
#include "nickservdialogs.h"
#include "util/passwordbox.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

IdentifyDialog::IdentifyDialog(LineSender &server, QWidget *parent)
    : QDialog(parent), m_server(server)
{
    setUpNickServDialog(this, QStringLiteral("frmpassword"),
                        QStringLiteral(" Password Authorization"));

    m_noticeLabel =
        new QLabel(QStringLiteral("This nickname is registered. Please enter the password."), this);
    m_noticeLabel->setObjectName(QStringLiteral("results"));
    m_noticeLabel->setWordWrap(true);

    auto *nickLabel = new QLabel(QStringLiteral("Nickname :  "), this);
    nickLabel->setObjectName(QStringLiteral("lblusr"));
    m_nickBox = new QLineEdit(this);
    m_nickBox->setObjectName(QStringLiteral("txtnick"));
    // Read-only, so the nickname changes only through setNick.
    m_nickBox->setReadOnly(true);

    auto *passwordLabel = new QLabel(QStringLiteral("Password :"), this);
    passwordLabel->setObjectName(QStringLiteral("lblpwd"));
    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("txtpwd"));
    showPasswordAsStars(m_passwordBox);

    auto *okButton = new SableCoolButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdok"));
    auto *changeNickButton = new SableCoolButton(QStringLiteral("Change Nick"), this);
    changeNickButton->setObjectName(QStringLiteral("cn"));

    auto *fields = new QFormLayout;
    fields->addRow(nickLabel, m_nickBox);
    fields->addRow(passwordLabel, m_passwordBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(changeNickButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_noticeLabel);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(okButton, &SableCoolButton::clicked, this, &IdentifyDialog::identify);
    // Return in the password box does the same as OK.
    connect(m_passwordBox, &QLineEdit::returnPressed, this, &IdentifyDialog::identify);
    connect(changeNickButton, &SableCoolButton::clicked, this, &IdentifyDialog::changeNick);
    // Focus is set before the dialog is shown, so typing starts in the password box once it
    // appears.
    m_passwordBox->setFocus();
}

void IdentifyDialog::setNick(const QString &nick)
{
    m_nickBox->setText(nick);
}

void IdentifyDialog::setNoticeVisible(bool visible)
{
    m_noticeLabel->setVisible(visible);
}

void IdentifyDialog::identify()
{
    // The lambda returns whatever sendOrRefuse returns for the identify command built from the
    // typed password.
    submitAndClose(this, m_passwordBox, [this](const QString &password) {
        return m_server.sendOrRefuse(commands::identify(password));
    });
}

void IdentifyDialog::changeNick()
{
    // The dialog closes first, then the channel window is asked for before the nickname change, in
    // that order.
    close();
    emit showChannelRequested();
    emit changeNickRequested();
}
