#include "messageboxes.h"

#include <QInputDialog>

namespace messageboxes {

namespace {
// Opened over a window the user may be typing in: the box takes the keys at once, so Enter and
// Esc answer it and nothing typed goes on into the window behind.
template<typename Box> Box *openActive(Box *box)
{
    box->open();
    box->raise();
    box->activateWindow();
    return box;
}
} // namespace

QMessageBox *inform(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                    const QString &text, const QString &objectName)
{
    auto *box = new QMessageBox(icon, title, QString(), QMessageBox::Ok, parent);
    // Texts carry nicks and rooms the server sent: shown as written, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (!objectName.isEmpty())
        box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return openActive(box);
}

QMessageBox *askYesNo(QWidget *parent, const QString &objectName, const QString &title,
                      const QString &question, std::function<void()> onYes)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, QString(),
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(question);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, onYes = std::move(onYes)] {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            onYes();
    });
    return openActive(box);
}

QInputDialog *askText(QWidget *parent, const QString &objectName, const QString &title,
                      const QString &prompt, std::function<void(const QString &)> onAnswer)
{
    auto *box = new QInputDialog(parent);
    box->setObjectName(objectName);
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setTextValue(QString());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QInputDialog::textValueSelected, box, std::move(onAnswer));
    return openActive(box);
}

} // namespace messageboxes
