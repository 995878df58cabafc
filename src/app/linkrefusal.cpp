#include "linkrefusal.h"

#include "util/messageboxes.h"

#include <QCoreApplication>

bool startedForLink(const QStringList &arguments)
{
    return arguments.size() == 1 && (arguments.first().startsWith(u"irc://", Qt::CaseInsensitive) ||
                                     arguments.first().startsWith(u"ircs://", Qt::CaseInsensitive));
}

QMessageBox *showLinkRefusal(const QString &reason)
{
    QMessageBox *box =
        messageboxes::inform(nullptr, QMessageBox::Warning, QStringLiteral("Velmora Messenger"),
                             QStringLiteral("This link cannot be opened: %1.").arg(reason),
                             QStringLiteral("linkrefused"));
    QObject::connect(box, &QMessageBox::finished, [] { QCoreApplication::exit(2); });
    return box;
}
