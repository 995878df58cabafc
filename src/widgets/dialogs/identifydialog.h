#pragma once

#include <QDialog>

class LineSender;
class QLabel;
class QLineEdit;

// Identifies the nickname to NickServ with a password, or hands over to the change-nickname
// dialog. Unloads itself when closed.
class IdentifyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit IdentifyDialog(LineSender &server, QWidget *parent = nullptr);

    // The nickname the password is for, shown read-only.
    void setNick(const QString &nick);
    // The "This nickname is registered" notice.
    void setNoticeVisible(bool visible);

signals:
    void changeNickRequested();
    void showChannelRequested();

private:
    void identify();
    void changeNick();

    LineSender &m_server;
    QLabel *m_noticeLabel;
    QLineEdit *m_nickBox;
    QLineEdit *m_passwordBox;
};
