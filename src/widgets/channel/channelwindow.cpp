/*
 * The main room window. Its constructor builds the tab pages and menus, wires the menus to the
 * session, the dialogs and the composer, restores remembered toggles into the session, sizes
 * itself from design twips, and finally hands a ChannelPresenter to the session. Geometry flows
 * one way: resizes, state changes and tab changes all call applyLayout, which turns the outer
 * frame size into twips, asks ChannelLayout for rectangles and places each element registered
 * under its object name. Mouse releases on the views, the member list and the colour label reach
 * eventFilter. The formatting state is previewed in the input after every change.
 */
#include "channelwindow.h"

#include "channelpresenter.h"
#include "chat/chatview.h"
#include "chat/chatzoom.h"
#include "chat/findbar.h"
#include "chatpage.h"
#include "controls/sablecoolbutton.h"
#include "controls/trayicon.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/colourpicker.h"
#include "dialogs/nickservdialogs.h"
#include "dialogs/smileypicker.h"
#include "dialogs/todaywindow.h"
#include "irc/ircsession.h"
#include "linkpage.h"
#include "mentionalerts.h"
#include "rememberedtoggle.h"
#include "roomcommands.h"
#include "roomtabs.h"
#include "tabpictures.h"
#include "util/formatpreview.h"
#include "util/inputsending.h"
#include "util/messageboxes.h"
#include "util/screenfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

namespace {

const QString kCaption = QStringLiteral("Velmora Messenger \u00ae - Ver 1.0 ");
// The design size in twips: at 15 twips a pixel it is 609 by 600 pixels.
constexpr int kDesignWidth = 9135;
constexpr int kDesignHeight = 9000;
// The pictures beside the tab captions, in tab order: Home, Chat, Google, Entertainment, Links.
const QString kTabPictures[] = {"home", "chat", "search", "entertainment", "links"};

// The controls of the Chat page that only that page shows.
const QStringList kChatControls = {"shapetop4", "topic",        "rtbtopic", "datain",
                                   "dataout",   "shapenicktop", "lstnicks", "lblcolortitle",
                                   "chkbold",   "chkunder",     "cmdsend",  "lblusers"};

} // namespace

ChannelWindow::ChannelWindow(IrcSession &session, TrayIcon *tray, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_tray(tray), m_composer(session, m_formatting),
      m_conversations(session, m_composer, m_formatting)
{
    setObjectName(QStringLiteral("channel"));
    setWindowTitle(caption());
    setMouseTracking(true);

    auto *central = new QWidget(this);
    central->setMouseTracking(true);
    setCentralWidget(central);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("Tab1"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setFont(designFont(QStringLiteral("Comic Sans MS"), 9.75));
    // registerElement keys by object name, so the name must be set before this call or the layout
    // never finds the widget.
    registerElement(m_tabs);

    auto *chatPage = new QWidget;
    chatPage->setObjectName(QStringLiteral("chatpage"));
    buildChatPage(chatPage);
    buildLinkPages();
    // Chat is inserted at index 1 after buildLinkPages has run; index 1 is the page that
    // setCurrentIndex selects and that tabChanged treats as the chat page. The picture loop
    // indexes the five entries of kTabPictures by tab number.
    m_tabs->insertTab(1, chatPage, QStringLiteral("Chat"));
    for (int tab = 0; tab < m_tabs->count(); ++tab)
        m_tabs->setTabIcon(tab, tabPicture(kTabPictures[tab]));
    m_tabs->setCurrentIndex(1);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ChannelWindow::tabChanged);

    // The menus must exist before the find bar, connectCommands and connectComposition use their
    // pointers.
    m_menus = ChannelMenus::build(menuBar(), this);
    // Ctrl+F stays "&Connect"'s while that is enabled, except in the room view and its find bar.
    (new FindBar(m_roomView))->openOnWindowKeys(this, m_menus.connect);
    // The dialogs are created before connectCommands, whose connections and lambdas use
    // m_nickServDialogs.
    m_nickServDialogs = new NickServDialogs(session, this, this);
    connect(m_nickServDialogs, &NickServDialogs::showChannelRequested, this,
            &ChannelWindow::showChannelWindow);
    connectCommands();
    connectComposition();
    // rememberToggle's result is applied at once; later changes arrive through the toggled
    // connections, made here for the session and in connectCommands for smiley pictures.
    applySmileyPictures(
        rememberToggle(m_menus.smileyPictures, QStringLiteral("smileypictures"), false));
    session.setReconnectAutomatically(
        rememberToggle(m_menus.reconnect, QStringLiteral("reconnect"), false));
    connect(m_menus.reconnect, &QAction::toggled, &session, &IrcSession::setReconnectAutomatically);
    session.setLinesStamped(
        rememberToggle(m_menus.timestamps, QStringLiteral("timestamps"), false));
    connect(m_menus.timestamps, &QAction::toggled, &session, &IrcSession::setLinesStamped);
    ChatZoom::addShortcuts(this);
    new RoomCommands(session, *this);
    previewFormatting();

    m_linkRotation.setObjectName(QStringLiteral("timerweb"));
    m_linkRotation.setInterval(LinkRotationMs);
    connect(&m_linkRotation, &QTimer::timeout, this, &ChannelWindow::rotateLinkPages);
    m_linkRotation.start();

    // The design size is converted with this screen's twips per pixel, then fitOnScreen pulls the
    // window onto the screen.
    const Twips t = twips();
    resize(t.toPixelsX(kDesignWidth), t.toPixelsY(kDesignHeight));
    move(t.toPixelsX(int(t.perPixelY) + 100), t.toPixelsY(int(t.perPixelX)));
    screenfit::fitOnScreen(*this);
    m_mentionAlerts = new MentionAlerts(*this, m_tray, m_menus.notifyMentions, this);
    // The presenter is made only after the dialogs and the conversations exist, because it holds
    // references to them; the session gets a raw pointer to it.
    m_presenter = std::make_unique<ChannelPresenter>(*this, *m_nickServDialogs, m_conversations);
    session.setPresenter(m_presenter.get());
    buildRoomTabs();
}

QString ChannelWindow::caption()
{
    return kCaption;
}

ChannelWindow::~ChannelWindow()
{
    // Deleting a null QPointer target does nothing, so pickers that were never opened or are
    // already gone are no problem.
    delete m_todayWindow.data(); // windows of their own, not children
    delete m_smileyPicker.data();
    // Runs in the destructor body, before m_presenter is destroyed, so the session never calls a
    // presenter that is being torn down.
    m_session.setPresenter(nullptr);
}

Twips ChannelWindow::twips() const
{
    // Before the window has a screen, the primary screen supplies the scale; with no screen at
    // all, a default Twips is returned.
    const QScreen *current = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!current)
        return {};
    return Twips::forScreen(*current);
}

void ChannelWindow::registerElement(QWidget *widget)
{
    // A second widget with the same name replaces the first in the map, so only the later one is
    // laid out.
    m_elements.insert(widget->objectName(), widget);
}

void ChannelWindow::registerNamedChildren(QWidget *parent)
{
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Unnamed children are never registered, so the layout leaves them where they are.
        if (!child->objectName().isEmpty())
            registerElement(child);
    }
}

void ChannelWindow::buildChatPage(QWidget *page)
{
    const ChatPage chat = ChatPage::build(page, m_session);
    m_topicView = chat.topicView;
    m_roomView = chat.roomView;
    m_memberList = chat.memberList;
    m_userCount = chat.userCount;
    m_input = chat.input;
    m_sendButton = chat.sendButton;
    m_boldBox = chat.boldBox;
    m_underlineBox = chat.underlineBox;
    m_colourLabel = chat.colourLabel;
    // Named direct children of the page become layout elements. The filter below goes on the
    // viewports because a scroll area's mouse events arrive at its viewport, not at the view
    // itself.
    registerNamedChildren(page);
    // Clicks on the views, the member list and the colour label are the window's to answer.
    for (QWidget *watched : {m_topicView->viewport(), m_roomView->viewport(),
                             m_memberList->viewport(), static_cast<QWidget *>(m_colourLabel)})
        watched->installEventFilter(this);
    // Links clicked in either view go to m_linkOpener.
    for (ChatView *view : {m_roomView, m_topicView})
        connect(view, &ChatView::linkActivated, this,
                [this](const QString &address) { m_linkOpener.open(address); });
}

void ChannelWindow::connectCommands()
{
    connect(m_menus.connect, &QAction::triggered, &m_session, &IrcSession::reconnect);
    connect(m_menus.disconnect, &QAction::triggered, &m_session, &IrcSession::disconnectFromServer);
    connect(m_menus.refusePrivates, &QAction::toggled, &m_session,
            &IrcSession::setRefuseNewPrivates);
    connect(m_menus.smileyPictures, &QAction::toggled, this, &ChannelWindow::applySmileyPictures);
    connect(m_menus.smileys, &QAction::triggered, this, &ChannelWindow::showSmileyPicker);
    // Copies the text saved when the pop-up opened, not whatever is selected now.
    connect(m_menus.copySelection, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(m_savedSelection); });
    // Opens the identify dialog with an empty nick.
    connect(m_menus.identify, &QAction::triggered, this,
            [this] { m_nickServDialogs->showIdentify({}, false); });
    connect(m_menus.changeNick, &QAction::triggered, m_nickServDialogs,
            &NickServDialogs::showChangeNick);
    connect(m_menus.changePassword, &QAction::triggered, m_nickServDialogs,
            &NickServDialogs::showChangePassword);
    connect(m_menus.registerNick, &QAction::triggered, this,
            [this] { m_nickServDialogs->showRegister(RegisterDialog::Mode::Register); });
    connect(m_menus.dropNick, &QAction::triggered, this,
            [this] { m_nickServDialogs->showRegister(RegisterDialog::Mode::Drop); });
    // The menu always brings the today page back to its start, wherever the user browsed to.
    connect(m_menus.today, &QAction::triggered, this, [this] {
        loadTodayPage();
        showTodayPage();
    });
    connect(m_menus.aboutBox, &QAction::triggered, this, &ChannelWindow::showAboutBox);
    connect(this, &ChannelWindow::todayPageLoadRequested, this, &ChannelWindow::loadTodayPage);
    connect(this, &ChannelWindow::todayPageShowRequested, this, &ChannelWindow::showTodayPage);
    if (m_tray) {
        connect(m_tray, &TrayIcon::aboutRequested, this, &ChannelWindow::showAboutBox);
        connect(m_tray, &TrayIcon::showChannelRequested, this, &ChannelWindow::showChannelWindow);
    }
    // Exit only asks; the window emits exitRequested on a yes.
    connect(m_menus.exit, &QAction::triggered, this, &ChannelWindow::askToExit);
}

void ChannelWindow::applyLayout()
{
    const Twips t = twips();
    // The frame size includes the title bar and borders, which matches ChannelLayout's outer size.
    // For example, 609 by 600 pixels at 15 twips a pixel gives 9135 by 9000 twips, the design
    // size.
    const QSize outer = frameGeometry().size();
    const ChannelLayout layout =
        ChannelLayout::forSize(t.fromPixelsX(outer.width()), t.fromPixelsY(outer.height()));
    for (auto it = m_elements.cbegin(); it != m_elements.cend(); ++it) {
        // Elements the layout left out, such as those with a negative size in a minimized window,
        // keep their old geometry.
        if (layout.has(it.key()))
            it.value()->setGeometry(t.toPixels(layout.rect(it.key())));
    }
    // The four link views take rects "web0" to "web3"; a name missing from the layout yields an
    // empty QRect.
    for (int page = 0; page < 4; ++page)
        m_linkPages[size_t(page)]->setViewGeometry(
            t.toPixels(layout.rect(QStringLiteral("web%1").arg(page))));
    placeRoomTabs();
}

void ChannelWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) {
        // The window never gets smaller than its minimum; a border drag below it snaps back.
        const Twips t = twips();
        // Equal sizes mean the frame is not known yet, so the margins count as zero.
        const QMargins frame = frameGeometry().size() == size()
                                   ? QMargins()
                                   : QMargins(geometry().left() - frameGeometry().left(),
                                              geometry().top() - frameGeometry().top(),
                                              frameGeometry().right() - geometry().right(),
                                              frameGeometry().bottom() - geometry().bottom());
        // ChannelLayout's minimum is an outer size, so the frame margins are taken off to get the
        // client minimum. For example, 8490 twips at 15 twips a pixel is 566 pixels; with 8-pixel
        // side borders the minimum client width is 550.
        const QSize minimum(t.toPixelsX(ChannelLayout::MinimumWidth) - frame.left() - frame.right(),
                            t.toPixelsY(ChannelLayout::MinimumHeight) - frame.top() -
                                frame.bottom());
        setMinimumSize(screenfit::fitted(*this, minimum));
        // Snapping back with resize raises another resizeEvent, and that one lays out; returning
        // here avoids laying out twice.
        if (width() < minimumWidth() || height() < minimumHeight()) {
            resize(std::max(width(), minimumWidth()), std::max(height(), minimumHeight()));
            return; // the resize that follows lays the window out
        }
    }
    applyLayout();
}

void ChannelWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Fits the window again because the frame size is known only once it is shown.
    screenfit::fitOnScreen(*this); // the frame is known now
}

void ChannelWindow::tabChanged(int index)
{
    const bool chat = index == 1;
    for (const QString &name : kChatControls) {
        if (QWidget *control = m_elements.value(name))
            control->setVisible(chat);
    }
    if (m_roomTabs)
        m_roomTabs->setVisible(chat && m_session.rooms().count() > 1);
    applyLayout();
}

void ChannelWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the room into the tray, and only when the user says so; without a
    // tray to bring it back it goes to the task bar instead.
    event->ignore();
    if (!canHideIntoTray()) {
        showMinimized();
        return;
    }
    askToHide();
}

bool ChannelWindow::canHideIntoTray() const
{
    // Without a tray, or with one that is not available, a hidden window could not be brought
    // back.
    return m_tray && m_tray->isAvailable();
}

void ChannelWindow::askToHide()
{
    // The flag keeps repeated close clicks from stacking a second question.
    if (m_hideQuestionOpen)
        return;
    m_hideQuestionOpen = true;
    QMessageBox *box = messageboxes::askYesNo(
        this, QStringLiteral("hidequestion"), windowTitle(),
        QStringLiteral("You are about to hide the chat. Do you wish to continue?"),
        [this] { canHideIntoTray() ? hide() : showMinimized(); });
    // finished fires on any answer, so the flag is always reset.
    connect(box, &QMessageBox::finished, this, [this] { m_hideQuestionOpen = false; });
}

void ChannelWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_tray)
        m_tray->addChatTrayIcon();
    if (event->type() == QEvent::WindowStateChange)
        applyLayout();
}

void ChannelWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A move over the window itself with the right button held offers the tray menu.
    if ((event->buttons() & Qt::RightButton) && m_tray && m_tray->chatMenu())
        m_tray->chatMenu()->popup(event->globalPosition().toPoint());
    QMainWindow::mouseMoveEvent(event);
}

void ChannelWindow::popUpCopyMenu(const QPoint &globalPos)
{
    // The selection is saved before the menu takes focus, and the copy action later writes that
    // saved text to the clipboard.
    QGuiApplication::clipboard()->clear();
    m_savedSelection = m_roomView->selectedText();
    m_menus.copy->popup(globalPos);
}

bool ChannelWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse releases are handled. Every event, handled or not, is passed on to the base, so
    // nothing is swallowed and the watched widgets still get their clicks.
    if (event->type() != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (watched == m_roomView->viewport()) {
        if (mouse->button() == Qt::RightButton)
            popUpCopyMenu(global);
        else if (mouse->button() == Qt::LeftButton && !m_roomView->hasSelection())
            m_input->setFocus(); // a plain click goes back to typing; a drag keeps its copy
    } else if (watched == m_colourLabel && mouse->button() == Qt::LeftButton) {
        // A left release on the colour label opens the colour picker.
        showColourPicker();
    } else if (watched == m_topicView->viewport() && mouse->button() == Qt::LeftButton) {
        m_input->setFocus();
    } else if (watched == m_memberList->viewport() && mouse->button() == Qt::RightButton) {
        // A right release on the member list pops up the Options menu, which includes the
        // moderator tasks.
        m_menus.users->popup(global);
    }
    return QMainWindow::eventFilter(watched, event);
}

void ChannelWindow::setConnectionCommands(bool connectEnabled, bool disconnectEnabled)
{
    m_menus.connect->setEnabled(connectEnabled);
    m_menus.disconnect->setEnabled(disconnectEnabled);
}

void ChannelWindow::setModeratorMenuVisible(bool visible)
{
    m_menus.moderator->menuAction()->setVisible(visible);
}

void ChannelWindow::setUserCountText(const QString &text)
{
    m_userCount->setText(text);
}

void ChannelWindow::setAwaitingIdentification(bool awaiting)
{
    // While identification is awaited, the input is read-only and the member list is disabled.
    m_input->setReadOnly(awaiting);
    m_memberList->setEnabled(!awaiting);
}

void ChannelWindow::showChannelWindow()
{
    // The window is shown, raised and activated, which brings it back from the tray or from behind
    // other windows.
    show();
    raise();
    activateWindow();
}

void ChannelWindow::showAboutBox()
{
    // The about box receives the session's host, port and encryption state.
    AboutDialog::showOnce(m_aboutBox, m_session.serverHost(), m_session.serverPort(),
                          m_session.isEncrypted(), this);
}

void ChannelWindow::connectComposition()
{
    connect(m_sendButton, &SableCoolButton::clicked, this, [this] {
        sendRoomMessage();
        // Clicking the button takes the focus, so it is returned to the input; Return is pressed
        // in the input and needs no refocus.
        m_input->setFocus();
    });
    connect(m_input, &QLineEdit::returnPressed, this, &ChannelWindow::sendRoomMessage);
    connect(m_boldBox, &QCheckBox::toggled, this, &ChannelWindow::setBold);
    connect(m_underlineBox, &QCheckBox::toggled, this, &ChannelWindow::setUnderline);
    for (int i = 0; i < int(m_menus.say.size()); ++i) {
        // The index is captured by value, so each say item sends its own action for the member
        // list's current entry. A non-empty error string is shown as an information box.
        connect(m_menus.say[size_t(i)], &QAction::triggered, this, [this, i] {
            const QString entry = m_memberList->currentIndex().data().toString();
            const QString error = m_composer.sendSayAction(i, entry);
            if (!error.isEmpty())
                messageboxes::inform(this, QMessageBox::Information, SelectUserErrorTitle, error);
        });
    }
    connect(m_menus.act, &QAction::triggered, this, &ChannelWindow::askForAction);
}

void ChannelWindow::sendRoomMessage()
{
    // sendInput receives the connection state and a callback that does the actual sending through
    // the composer.
    inputsending::sendInput(*m_input, m_session.isConnected(), [this](const QString &text) {
        return m_composer.sendRoomMessage(text);
    });
}

void ChannelWindow::selectcolor(const QString &ind)
{
    // The preview is refreshed only when setColourIndex returns true.
    if (m_formatting.setColourIndex(ind))
        previewFormatting();
}

void ChannelWindow::previewFormatting()
{
    showFormatting({m_input, m_colourLabel}, m_formatting);
}

void ChannelWindow::showColourPicker()
{
    // One picker is created on first use and then reused; its colourPicked signal feeds
    // selectcolor.
    if (!m_colourPicker) {
        m_colourPicker = new ColourPicker(this);
        connect(m_colourPicker, &ColourPicker::colourPicked, this, &ChannelWindow::selectcolor);
    }
    m_colourPicker->show();
    m_colourPicker->raise();
}

void ChannelWindow::setBold(bool bold)
{
    m_formatting.setBold(bold);
    previewFormatting();
    // Typing goes on in the input after the check box click.
    m_input->setFocus();
}

void ChannelWindow::setUnderline(bool underline)
{
    m_formatting.setUnderline(underline);
    previewFormatting();
    m_input->setFocus();
}

void ChannelWindow::showSmileyPicker()
{
    // The picker has no parent, so the destructor deletes it.
    if (!m_smileyPicker)
        m_smileyPicker = new SmileyPicker(SmileyPicker::Kind::Room);
    m_smileyPicker->openFor(m_input);
}

void ChannelWindow::applySmileyPictures(bool on)
{
    // The setting applies to both the room view and the private conversations.
    m_roomView->setSmileyPictures(on);
    m_conversations.setSmileyPictures(on);
}

void ChannelWindow::askForAction()
{
    // The composer sends the entered text as an act.
    messageboxes::askText(this, QStringLiteral("actinput"), QStringLiteral("Act"),
                          QStringLiteral("Enter Your Text ?"),
                          [this](const QString &text) { m_composer.sendAct(text); });
}

void ChannelWindow::askToExit()
{
    messageboxes::askYesNo(this, QStringLiteral("exitquestion"),
                           QStringLiteral("Velmora Messenger"),
                           QStringLiteral("Are you sure you want to exit Velmora Messenger?"),
                           [this] { emit exitRequested(); });
}
