/*
 * Shared helpers build and submit the one-field NickServ forms, and NickServDialogs keeps at most
 * one instance of each dialog in a QPointer. load creates a dialog only while its pointer is null,
 * which is again the case once a closed dialog has deleted itself. Each show method then fills in
 * the dialog and hands it to present. The identify dialog's signals are connected only on the call
 * that created it, so a reused dialog never fires them twice.
 */
#include "nickservdialogs.h"

#include "controls/sablecoolbutton.h"
#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "text/lineends.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Showing alone can leave an already open dialog behind other windows; raise and activateWindow
// bring it to the front and give it the keyboard.
void present(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

QString sendableText(const QLineEdit *box)
{
    return firstLine(box->text()).toString();
}

void setUpNickServDialog(QDialog *dialog, const QString &objectName, const QString &title)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

void submitAndClose(QDialog *dialog, const QLineEdit *box,
                    const std::function<bool(const QString &)> &submit)
{
    const QString text = sendableText(box);
    // The empty check comes first, so submit never receives an empty string.
    if (text.isEmpty() || !submit(text))
        return;
    dialog->close();
}

void buildChangeForm(QDialog *dialog, const QString &prompt,
                     std::function<bool(const QString &)> submit)
{
    auto *promptLabel = new QLabel(prompt, dialog);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    auto *textBox = new QLineEdit(dialog);
    textBox->setObjectName(QStringLiteral("Text1"));
    auto *changeButton = new SableCoolButton(QStringLiteral("Change"), dialog);
    changeButton->setObjectName(QStringLiteral("XPButton1"));

    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(promptLabel);
    layout->addWidget(textBox);
    layout->addWidget(changeButton, 0, Qt::AlignRight);

    // Each connection keeps its own copy of this lambda, and so of submit. Passing dialog as the
    // context object drops both connections when the dialog is deleted.
    const auto change = [dialog, textBox, submit = std::move(submit)] {
        submitAndClose(dialog, textBox, submit);
    };
    QObject::connect(changeButton, &SableCoolButton::clicked, dialog, change);
    QObject::connect(textBox, &QLineEdit::returnPressed, dialog, change);
    textBox->setFocus();
}

NickServDialogs::NickServDialogs(IrcSession &session, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_session(session), m_dialogParent(dialogParent)
{}

// data() is null for a dialog that is already gone, and deleting null does nothing, so each line
// is harmless for a dialog that was closed earlier.
NickServDialogs::~NickServDialogs()
{
    // Dialogs without a parent widget are ours to delete; those with one may already be gone.
    delete m_identify.data();
    delete m_register.data();
    delete m_changeNick.data();
    delete m_changePassword.data();
}

// The dialog's constructor receives the sources followed by the parent. m_dialogParent is a
// QPointer, so a deleted parent arrives as null and the dialog becomes top-level.
template<typename Dialog, typename... Sources>
Dialog *NickServDialogs::load(QPointer<Dialog> &dialog, Sources &...sources)
{
    if (!dialog)
        dialog = new Dialog(sources..., m_dialogParent);
    return dialog;
}

void NickServDialogs::showIdentify(const QString &nick, bool withNotice)
{
    // This is read before load, because load assigns m_identify and would hide whether the dialog
    // is new.
    const bool loaded = m_identify;
    IdentifyDialog *dialog = load(m_identify, m_session);
    if (!loaded) {
        connect(dialog, &IdentifyDialog::changeNickRequested, this,
                &NickServDialogs::showChangeNick);
        connect(dialog, &IdentifyDialog::showChannelRequested, this,
                &NickServDialogs::showChannelRequested);
    }
    dialog->setNick(nick.isEmpty() ? m_session.variables().ownNick() : nick);
    dialog->setNoticeVisible(withNotice);
    present(dialog);
}

void NickServDialogs::showRegister(RegisterDialog::Mode mode)
{
    RegisterDialog *dialog = load(m_register, m_session, m_session.variables());
    dialog->setMode(mode);
    present(dialog);
}

void NickServDialogs::showChangeNick()
{
    present(load(m_changeNick, m_session));
}

void NickServDialogs::showChangePassword()
{
    present(load(m_changePassword, m_session));
}
