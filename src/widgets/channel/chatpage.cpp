/*
 * Builds the widgets of the chat tab on a page that the caller supplies. These are three coloured
 * background shapes, the topic label and its one-line view, the room view, the member list with
 * its user count, and the input row with the send button, the bold and underline boxes and the
 * colour labels. ChatPage::build returns a ChatPage holding pointers to the widgets it keeps, and
 * the page is the parent of every widget made here. The four build steps run in a fixed order
 * because buildInput hands roomView to its input history, so buildRoom must already have run. Each
 * widget gets an object name, and the window later finds widgets by these names; RoomCommands, for
 * example, finds the member list as "lstnicks".
 */
#include "chatpage.h"

#include "chat/chatview.h"
#include "controls/sablecoolbutton.h"
#include "irc/ircsession.h"
#include "memberlistview.h"
#include "util/inputhistory.h"
#include "util/nickcompleter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

QFont designFont(const QString &family, qreal pointSize, bool bold, bool underline)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// Makes a plain coloured rectangle. It paints its palette's Window colour because
// autoFillBackground is on, and it lets mouse events through to whatever lies beneath it.
QWidget *addShape(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *shape = new QWidget(parent);
    shape->setObjectName(name);
    shape->setAutoFillBackground(true);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

ChatPage ChatPage::build(QWidget *page, IrcSession &session)
{
    // The shapes are created before every other widget, so as older siblings they stack beneath
    // everything made after them on the page.
    addShape(page, QStringLiteral("shapebg1"), QColor(0, 86, 128));
    addShape(page, QStringLiteral("shapetop4"), QColor(170, 227, 255));
    addShape(page, QStringLiteral("shapenicktop"), QColor(170, 227, 255));
    ChatPage chat;
    chat.buildTopic(page, session);
    chat.buildRoom(page, session);
    chat.buildMembers(page, session);
    chat.buildInput(page, session);
    return chat;
}

void ChatPage::buildTopic(QWidget *page, IrcSession &session)
{
    auto *topic = new QLabel(QStringLiteral("Topic:"), page);
    topic->setObjectName(QStringLiteral("topic"));
    topic->setFont(designFont(QStringLiteral("Comic Sans MS"), 9.75, true));
    QPalette red = topic->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    topic->setPalette(red);

    topicView = new ChatView(page);
    topicView->setObjectName(QStringLiteral("rtbtopic"));
    topicView->setSingleLine(true);
    topicView->setFont(designFont(QStringLiteral("Times New Roman"), 8.25));
    topicView->setBuffer(&session.topicBuffer());
    topicView->setAccessibleName(QStringLiteral("Topic"));
}

void ChatPage::buildRoom(QWidget *page, IrcSession &session)
{
    roomView = new ChatView(page);
    roomView->setObjectName(QStringLiteral("datain"));
    const QFont roomFont = designFont(QStringLiteral("Arial"), 9.75);
    roomView->setFont(roomFont);
    roomView->setBuffer(&session.roomBuffer());
    roomView->setAccessibleName(QStringLiteral("Room conversation"));
    // The rooms' shared view style takes 9.75, the room view's point size, as its base size.
    session.rooms().viewStyle().setBasePointSize(roomFont.pointSizeF());
}

void ChatPage::buildMembers(QWidget *page, IrcSession &session)
{
    memberList = new MemberListView(page);
    memberList->setObjectName(QStringLiteral("lstnicks"));
    memberList->setToolTip(QStringLiteral("Nickname List"));
    memberList->setAccessibleName(memberList->toolTip());
    memberList->setFont(designFont(QStringLiteral("Tahoma"), 8.25, true));
    memberList->setModel(&session.members());
    memberList->setUniformItemSizes(true);
    // No edit triggers, so a double click never starts editing a nick; RoomCommands uses the
    // list's double click to open a private chat.
    memberList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    userCount = new QLabel(QStringLiteral("Total Users = [0]"), page);
    userCount->setObjectName(QStringLiteral("lblusers"));
    userCount->setFont(designFont(QStringLiteral("Arial"), 8.25, true));
    userCount->setAutoFillBackground(true);
    QPalette lilac = userCount->palette();
    lilac.setColor(QPalette::Window, QColor(192, 192, 255));
    lilac.setColor(QPalette::WindowText, Qt::black); // on lilac under any theme
    userCount->setPalette(lilac);
    userCount->setAlignment(Qt::AlignCenter);
}

void ChatPage::buildInput(QWidget *page, IrcSession &session)
{
    input = new QLineEdit(page);
    input->setObjectName(QStringLiteral("dataout"));
    input->setFont(designFont(QStringLiteral("Arial"), 9));
    input->setAccessibleName(QStringLiteral("Message to the room"));
    // The lambda captures the session by reference and queries it each time completion is asked
    // for. The candidates therefore come from the members of whichever room the session holds at
    // that moment, and the session must outlive the input line.
    new NickCompleter(input, [&session](QStringView typed) {
        return session.nickCompletion().candidates(typed, session.members().entries());
    });
    // The input history is given roomView, which buildRoom has already made; called earlier, it
    // would be given a null pointer.
    new InputHistory(input, roomView);

    sendButton = new SableCoolButton(QStringLiteral("Send"), page);
    sendButton->setObjectName(QStringLiteral("cmdsend"));
    sendButton->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25, true));

    boldBox = new QCheckBox(QStringLiteral("Bold"), page);
    boldBox->setObjectName(QStringLiteral("chkbold"));
    boldBox->setToolTip(QStringLiteral("Make Text Bold"));
    boldBox->setFont(designFont(QStringLiteral("Microsoft Sans Serif"), 8.25, true));

    underlineBox = new QCheckBox(QStringLiteral("Underline"), page);
    underlineBox->setObjectName(QStringLiteral("chkunder"));
    underlineBox->setToolTip(QStringLiteral("Make Text Underline"));
    underlineBox->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25, false, true));

    colourLabel = new QLabel(QStringLiteral("Change Color"), page);
    colourLabel->setObjectName(QStringLiteral("lblcolortitle"));
    colourLabel->setToolTip(QStringLiteral("Change Color"));
    colourLabel->setFont(designFont(QStringLiteral("Comic Sans MS"), 9));
    colourLabel->setCursor(Qt::PointingHandCursor);

    // The sample label is kept in no field, so only its object name "lblcolor" reaches it.
    auto *colourSample = new QLabel(page);
    colourSample->setObjectName(QStringLiteral("lblcolor"));
}
