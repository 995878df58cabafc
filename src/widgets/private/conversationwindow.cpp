/*
 * Builds and drives a private-message window that is reused conversation after conversation. The
 * constructor assembles the heading, a ChatView over a shared ChatBuffer, an input row and a copy
 * menu. One event filter routes key presses from the input box, mouse events from the view's
 * viewport and releases on Send to small helpers. open readies the window for a partner and clears
 * the buffer when the window was hidden. closeEvent hands the partner's slot back to the session
 * and empties the per-conversation state, so the object can serve the next partner.
 */
#include "conversationwindow.h"

#include "chat/chatview.h"
#include "chat/chatzoom.h"
#include "chat/findbar.h"
#include "controls/sablecoolbutton.h"
#include "controls/xpbutton.h"
#include "irc/ircsession.h"
#include "irc/roomcomposer.h"
#include "text/appendformatted.h"
#include "text/displaysafety.h"
#include "text/timeconversion.h"
#include "util/formatpreview.h"
#include "util/inputhistory.h"
#include "util/inputsending.h"
#include "util/ircbackground.h"
#include "util/nickcompleter.h"
#include "util/screenfit.h"
#include "util/twips.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {
QString startStamp()
{
    return formatTimeStamp(QDateTime::currentDateTime());
}
} // namespace

ConversationWindow::ConversationWindow(IrcSession &session, ChatBuffer &view,
                                       RoomComposer &composer, const RoomFormatting &formatting,
                                       QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session), m_buffer(view), m_composer(composer),
      m_formatting(formatting)
{
    setObjectName(QStringLiteral("frmprvmsg"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("* Private Talk -"), this);
    title->setObjectName(QStringLiteral("lbltop"));
    m_partnerLabel = new QLabel(QStringLiteral("Nickname"), this);
    m_partnerLabel->setObjectName(QStringLiteral("lbltop2"));
    // The nick comes from the network; plain-text format keeps any markup in it from being
    // rendered.
    m_partnerLabel->setTextFormat(Qt::PlainText);
    m_startLabel = new QLabel(QStringLiteral("time"), this);
    m_startLabel->setObjectName(QStringLiteral("lbltop3"));
    colourStartLabel();
    heading->addWidget(title);
    heading->addWidget(m_partnerLabel);
    heading->addStretch(1);
    heading->addWidget(m_startLabel);
    layout->addLayout(heading);

    const QFont arial(QStringLiteral("Arial"), 10);
    m_view = new ChatView(this);
    m_view->setObjectName(QStringLiteral("txtprvmsg"));
    m_view->setFont(arial);
    m_view->setBuffer(&m_buffer);
    m_view->setAccessibleName(QStringLiteral("Private conversation"));
    // Mouse events go to the view's viewport rather than to the view itself, so that is what gets
    // filtered.
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &ChatView::linkActivated, this, &ConversationWindow::linkActivated);
    layout->addWidget(m_view, 1);
    (new FindBar(m_view))->openOnWindowKeys(this);
    ChatZoom::addShortcuts(this);

    auto *inputRow = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("txtprvtosnd"));
    m_input->setFont(arial);
    useIrcBackground(m_input);
    // The completer offers only the partner's nick, matched case-insensitively: with partner
    // "Alice", typing "al" yields {"Alice"} and typing "bo" yields nothing.
    new NickCompleter(m_input, [this](QStringView typed) {
        return partner().startsWith(typed, Qt::CaseInsensitive) ? QStringList{partner()}
                                                                : QStringList();
    });
    m_input->installEventFilter(this);
    m_history = new InputHistory(m_input, m_view);
    m_sendButton = new QPushButton(QStringLiteral("Send"), this);
    m_sendButton->setObjectName(QStringLiteral("cmdclose"));
    m_sendButton->setToolTip(QStringLiteral("Send"));
    m_sendButton->installEventFilter(this);
    connect(m_sendButton, &QPushButton::clicked, this, &ConversationWindow::send);
    auto *blockButton = new SableCoolButton(QStringLiteral("Block"), this);
    blockButton->setObjectName(QStringLiteral("cmdblock"));
    blockButton->setToolTip(QStringLiteral("Block This User"));
    connect(blockButton, &SableCoolButton::clicked, this, &ConversationWindow::blockPartner);
    auto *smileyButton = new XPButton(QStringLiteral("Smily"), this);
    smileyButton->setObjectName(QStringLiteral("SableCoolButton1"));
    connect(smileyButton, &XPButton::clicked, this, &ConversationWindow::smileyPickerRequested);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_sendButton);
    inputRow->addWidget(blockButton);
    inputRow->addWidget(smileyButton);
    layout->addLayout(inputRow);

    m_copyMenu = new QMenu(this);
    m_copyMenu->setObjectName(QStringLiteral("copye"));
    QAction *copyAction = m_copyMenu->addAction(QStringLiteral("Copy"));
    copyAction->setObjectName(QStringLiteral("mnucopy"));
    connect(copyAction, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(m_copiedText); });

    applyMinimumSize();
    // The window starts at 520 by 320 pixels, or at the minimum size wherever that is larger in
    // either direction.
    resize(minimumSize().expandedTo(QSize(520, 320)));
}

void ConversationWindow::applyMinimumSize()
{
    // screen() can be null before the window has been placed, so the primary screen is used
    // instead. With no screen at all, the minimum size is left unchanged.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    const Twips twips = Twips::forScreen(*where);
    // The twip sizes are converted for this screen. At 15 twips to the pixel, 7530 by 4470 becomes
    // 502 by 298, and screenfit::fitted then adjusts that for the window.
    setMinimumSize(screenfit::fitted(
        *this, QSize(twips.toPixelsX(MinimumWidthTwips), twips.toPixelsY(MinimumHeightTwips))));
}

void ConversationWindow::appendStartLine()
{
    // The buffer line starts with formatting codes; the heading label receives the same words
    // without them.
    appendFormatted(m_buffer, u"\x02\x03"
                              "3 * Chat Started : "_qs +
                                  startStamp() + u" *"_qs);
    m_startLabel->setText(u" * Chat Started : "_qs + startStamp() + u" *"_qs);
}

void ConversationWindow::setPartner(const QString &partner)
{
    // The raw nick is kept for sending and for releasing the slot; only what is displayed passes
    // through shownNick.
    m_partner = partner;
    // A nick's invisible and directional characters must not make it pass for another.
    const QString shown = displaysafety::shownNick(partner);
    setWindowTitle(shown);
    showPartnerLabel();
    m_input->setAccessibleName(QStringLiteral("Message to %1").arg(shown));
}

void ConversationWindow::setAccount(const QString &account)
{
    m_account = account;
    showPartnerLabel();
}

void ConversationWindow::showPartnerLabel()
{
    const QString shown = displaysafety::shownNick(m_partner);
    // For partner "bob" signed in to account "robert", this shows "bob  (account robert)".
    m_partnerLabel->setText(m_account.isEmpty() ? shown
                                                : shown + u"  (account "_qs +
                                                      displaysafety::shownNick(m_account) + u')');
}

void ConversationWindow::open(const QString &partner)
{
    setPartner(partner);
    // A hidden window counts as a new conversation, because closing it leaves the object in place
    // with the old content cleared.
    if (!isVisible()) {
        // Loaded afresh, as a new window would be: only the new start line, in the normal state
        // (a window closed while minimized would otherwise take messages out of sight).
        m_buffer.clear();
        setWindowState(Qt::WindowNoState);
        appendStartLine();
    }
    // Someone typing in another window goes on typing there; the new window flashes in the
    // task bar instead of taking the keys.
    const QPointer<QWidget> typing = QApplication::focusWidget();
    // This is computed before show, while isVisible still describes the earlier state. Focus is
    // kept only for a newly shown window when the focused widget sits in another window and takes
    // text input.
    const bool keepFocus = !isVisible() && typing && typing->window() != this &&
                           typing->testAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_ShowWithoutActivating, keepFocus);
    show();
    // The attribute is reset straight after showing, so later activations of this window behave
    // normally.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (!keepFocus)
        return;
    // Not every window system honours the request (and may activate the new window later):
    // the keys go back where they were going.
    typing->window()->activateWindow();
    typing->setFocus(Qt::ActiveWindowFocusReason);
    // alert flashes the window's task bar entry instead of moving the keyboard to it.
    QApplication::alert(this);
}

void ConversationWindow::send()
{
    // The partner as the user sees it now, should a question come first.
    inputsending::sendInput(*m_input, m_session.isConnected(),
                            [this, partner = m_partner](const QString &text) {
                                return m_composer.sendPrivateMessage(m_buffer, partner, text);
                            });
}

void ConversationWindow::setSmileyPictures(bool on)
{
    m_view->setSmileyPictures(on);
}

void ConversationWindow::blockPartner()
{
    m_session.blockedNicks().add(m_partner);
    // close runs closeEvent, which releases the partner's slot and clears the conversation.
    close();
}

bool ConversationWindow::inputEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The preview refreshes on every key press. Because the filter runs before the box handles the
    // key, it reflects the text as it was before that key.
    showFormatting({m_input}, m_formatting);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Returning true consumes Enter, so the box itself never acts on it after the text has been
    // sent.
    send();
    return true;
}

bool ConversationWindow::viewEvent(QEvent *event)
{
    // The double-click returns false, so the view still handles it after the input box takes
    // focus.
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_input->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    // The clipboard is emptied at every right-click and the selection is saved. Only choosing Copy
    // puts the saved text back, so dismissing the menu leaves the clipboard empty.
    QGuiApplication::clipboard()->clear();
    m_copiedText = m_view->selectedText();
    m_copyMenu->popup(mouse->globalPosition().toPoint());
    // Consuming the release keeps the view from handling it as well.
    return true;
}

void ConversationWindow::changeEvent(QEvent *event)
{
    // The start label's colour is derived from the window's palette, so it is recomputed whenever
    // that palette changes.
    if (event->type() == QEvent::PaletteChange)
        colourStartLabel();
    QWidget::changeEvent(event);
}

void ConversationWindow::colourStartLabel()
{
    // Green on the window's own background, made lighter where a dark theme makes that dark.
    QPalette palette = m_startLabel->palette();
    palette.setColor(QPalette::WindowText,
                     readableOn(QColor(0, 99, 0), this->palette().color(QPalette::Window)));
    m_startLabel->setPalette(palette);
}

bool ConversationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Every event on the input box goes to inputEvent, and its answer is returned without reaching
    // the base filter.
    if (watched == m_input)
        return inputEvent(event);
    if (watched == m_view->viewport())
        return viewEvent(event);
    if (watched == m_sendButton && event->type() == QEvent::MouseButtonRelease) {
        // After the button has seen the release: taking the focus from a pressed button would
        // cancel its click.
        QMetaObject::invokeMethod(
            this, [this] { m_input->setFocus(Qt::MouseFocusReason); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ConversationWindow::showEvent(QShowEvent *event)
{
    // The minimum size is recomputed on each show, since the window may now be on a screen with a
    // different resolution.
    applyMinimumSize();
    screenfit::fitOnScreen(*this);
    QWidget::showEvent(event);
}

void ConversationWindow::closeEvent(QCloseEvent *event)
{
    // The slot is released before anything is cleared. m_partner itself is kept, so partner()
    // still returns the old nick until the next open.
    m_session.releaseConversation(m_partner);
    // The window waits for whoever takes its slot next: nothing of this conversation may show
    // there or be sent on by Enter.
    m_buffer.clear();
    m_input->clear();
    m_history->clear();
    m_copiedText.clear();
    m_account.clear();
    // Accepting the close only hides the window; the object stays for whoever takes the slot next.
    event->accept();
}
