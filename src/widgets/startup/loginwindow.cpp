/*
 * Builds and runs the sign-in window, with inputs for nick, password and room, option check boxes,
 * an optional server-password field and, for a server other than the network's own, a line that
 * names that server. The constructor makes the widgets, lays them out, wires the signals and sets
 * the tab order. Only after that does it load the stored values, so the toggled handlers run while
 * loading. Changing some check boxes writes through at once: the saved password and autostart
 * change as soon as their box is ticked or unticked, and the server password is reloaded whenever
 * TLS flips, because server() depends on that box. connectToChat checks the nick, stores the
 * user's choices, passes nick, password and room to SessionVariables, emits connectRequested and
 * closes the window. Any other close emits cancelRequested.
 */
#include "loginwindow.h"

#include "controls/trayicon.h"
#include "controls/xpbutton.h"
#include "platform/autostart.h"
#include "platform/savedpassword.h"
#include "platform/settingsstore.h"
#include "session/sessionvariables.h"
#include "util/messageboxes.h"
#include "util/passwordbox.h"
#include "util/twips.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QScreen>

#include <cmath>

namespace {

// All values this window reads or writes through loadSetting and saveSetting live in this one
// section.
const QString Section = QStringLiteral("Store");
constexpr int BannerWidth = 380;

// The room is picked from the list only: typed characters are dropped, so they cannot select
// an entry by its first letters either. Arrow keys still move through the list.
class RoomBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Only typed printable text is swallowed. Keys with no text, such as the arrows, and control
    // characters such as Escape still reach the combo box.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && text.front().isPrint()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

// This returns false only when the key is missing, in which case text is left unchanged. A stored
// integer is turned back into digits, so 42 becomes "42".
bool loadText(const QString &name, QString &text)
{
    const QVariant slot = loadSetting(Section, name);
    if (!slot.isValid())
        return false;
    text = slot.typeId() == QMetaType::Int ? QString::number(slot.toInt()) : slot.toString();
    return true;
}

// The stored counter: missing or empty counts as 0; false for a text that is not a number.
bool loadCounter(double &counter)
{
    // The key "number" holds the activity counter that connectToChat writes as text.
    const QVariant slot = loadSetting(Section, QStringLiteral("number"));
    if (!slot.isValid()) {
        counter = 0;
        return true;
    }
    if (slot.typeId() == QMetaType::Int) {
        counter = slot.toInt();
        return true;
    }
    const QString text = slot.toString().trimmed();
    if (text.isEmpty()) {
        counter = 0;
        return true;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    // A text such as "abc", or one that parses to infinity or NaN, returns false and leaves
    // counter unchanged.
    if (!ok || !std::isfinite(number))
        return false;
    counter = number;
    return true;
}

// Whole numbers as plain digits however large (the default form would round them to six
// digits); anything else in the shortest form that reads back exactly.
QString counterText(double counter)
{
    // For example, 12.0 gives "12" and 2.5 gives "2.5". A value such as 3e20 fails the size test
    // and is written in the shortest 'g' form.
    if (counter == std::trunc(counter) && std::abs(counter) < 1e15)
        return QString::number(counter, 'f', 0);
    return QString::number(counter, 'g', QLocale::FloatingPointShortest);
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox *addCheckBox(QWidget *parent, const char *name, const QString &caption,
                       const QString &tip)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    return box;
}

QPixmap bannerPicture(qreal ratio)
{
    // The banner has the same width as the rule, so the two line up in the column.
    const QSize size(BannerWidth, 56);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, size.width(), 0);
    wash.setColorAt(0, QColor(13, 33, 74));
    wash.setColorAt(1, QColor(27, 127, 140));
    painter.fillRect(QRect(QPoint(0, 0), size), wash);
    const QRect mark(12, 10, 36, 36);
    painter.drawPixmap(mark, TrayIcon::defaultIcon().pixmap(mark.size(), ratio));
    QFont title = painter.font();
    title.setPointSizeF(16);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(60, 0, size.width() - 70, size.height()), Qt::AlignVCenter,
                     QStringLiteral("Velmora Messenger"));
    return picture;
}

// A thin rule that fades out at both ends.
QPixmap rulePicture(qreal ratio)
{
    const QSize size(BannerWidth, 2);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // The pixmap is cleared to transparent first, because the rule's faded ends are drawn with
    // alpha and would otherwise show whatever the new pixmap held.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QLinearGradient fade(0, 0, size.width(), 0);
    fade.setColorAt(0, QColor(27, 127, 140, 0));
    fade.setColorAt(0.5, QColor(27, 127, 140));
    fade.setColorAt(1, QColor(27, 127, 140, 0));
    painter.fillRect(QRect(QPoint(0, 0), size), fade);
    return picture;
}

} // namespace

// The pictures and captions around the input boxes.
struct LoginWindow::Labels
{
    QLabel *banner;
    QLabel *smallIcon;
    QLabel *rule;
    QLabel *passwordNote;
    QLabel *heading;
    QLabel *nickLabel;
    QLabel *roomLabel;
    QLabel *passwordLabel;
    QLabel *footnote;
};

LoginWindow::LoginWindow(SessionVariables &vars, const StartServer &server, QWidget *parent)
    : QWidget(parent, Qt::Window), m_vars(vars), m_server(server)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Velmora Messenger \u00ae - Login"));
    setWindowIcon(TrayIcon::defaultIcon());

    // The order matters: makeServerLine reads m_tlsCheck through server() and showServer, so it
    // must come after makeInputs. layOut also needs every widget to exist already.
    const Labels labels = makeLabels();
    makeInputs();
    makeServerLine();
    auto *cancel = new XPButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    QLayout *layout = layOut(labels, cancel);
    connectInputs(cancel);
    // Tab order is set in pairs along this list, from the nick box to Cancel. The server-password
    // box stays in the chain while it is hidden.
    const std::initializer_list<QWidget *> tabOrder = {m_nickBox,
                                                       m_passwordBox,
                                                       m_roomBox,
                                                       m_guestCheck,
                                                       m_rememberMeCheck,
                                                       m_savePasswordCheck,
                                                       m_loadAtStartupCheck,
                                                       m_tlsCheck,
                                                       m_serverPasswordButton,
                                                       m_serverPasswordBox,
                                                       m_connectButton,
                                                       cancel};
    for (auto it = tabOrder.begin(); it + 1 != tabOrder.end(); ++it)
        setTabOrder(*it, *(it + 1));

    // load() runs after connectInputs, so filling the boxes and ticking TLS here fire the same
    // handlers that a user's change would fire.
    load();
    // Activating the layout now gives the window its fixed size, which setLauncher later reads
    // through width() and height().
    layout->activate();
}

LoginWindow::Labels LoginWindow::makeLabels()
{
    const qreal ratio = devicePixelRatioF();
    // Value-initialising sets every label pointer to null until it is made below.
    Labels labels{};
    labels.banner = addLabel(this, "banner", QString());
    labels.banner->setPixmap(bannerPicture(ratio));
    labels.banner->setToolTip(QStringLiteral("Velmora Messenger"));
    labels.smallIcon = addLabel(this, "Image1", QString());
    labels.smallIcon->setPixmap(TrayIcon::defaultIcon().pixmap(QSize(24, 24), ratio));
    labels.rule = addLabel(this, "imgstatic", QString());
    labels.rule->setPixmap(rulePicture(ratio));

    labels.heading = addLabel(this, "inf2", QStringLiteral("Enter a  Nickname to Enter the Chat."));
    labels.nickLabel = addLabel(this, "inf3", QStringLiteral("Nickname"));
    labels.roomLabel = addLabel(this, "inf4", QStringLiteral("Choose Room"));
    labels.passwordLabel = addLabel(this, "inf7", QStringLiteral("Password"));
    labels.passwordNote =
        addLabel(this, "inf1", QStringLiteral("Password is only asked for Registered Nicknames"));
    labels.footnote =
        addLabel(this, "inf8", QStringLiteral("* Password for registered users only"));
    QFont note = labels.passwordNote->font();
    // The note and the footnote share one font at 0.85 of the normal size, so a 9-point font
    // becomes 7.65 points.
    note.setPointSizeF(note.pointSizeF() * 0.85);
    labels.passwordNote->setFont(note);
    labels.footnote->setFont(note);
    return labels;
}

void LoginWindow::makeInputs()
{
    m_nickBox = new QLineEdit(this);
    m_nickBox->setObjectName(QStringLiteral("txtnick"));
    m_nickBox->setToolTip(QStringLiteral("Any Nickname (Recommend)"));

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("txtpwd"));
    m_passwordBox->setToolTip(QStringLiteral("Password If Registered"));
    showPasswordAsStars(m_passwordBox);

    m_roomBox = new RoomBox(this);
    m_roomBox->setObjectName(QStringLiteral("echa"));
    m_roomBox->setToolTip(QStringLiteral("Chat Room To Join"));
    QFont roomFont = m_roomBox->font();
    roomFont.setFamily(QStringLiteral("Comic Sans MS"));
    m_roomBox->setFont(roomFont);

    m_guestCheck = addCheckBox(this, "autonick", QStringLiteral("Enter as Guest"),
                               QStringLiteral("Enter As Guest"));
    m_rememberMeCheck = addCheckBox(this, "remme", QStringLiteral("Remember Me"),
                                    QStringLiteral("Remember Me For Later Use"));
    m_savePasswordCheck = addCheckBox(this, "rempwd", QStringLiteral("Save Password"),
                                      QStringLiteral("Save Password"));
    m_loadAtStartupCheck = addCheckBox(this, "las", QStringLiteral("Load At Startup"),
                                       QStringLiteral("Load When Computer Starts"));
    m_tlsCheck = addCheckBox(this, "chktls", QStringLiteral("Secure connection (TLS)"),
                             QStringLiteral("Encrypt The Connection And Verify The Server"));

    m_serverPasswordButton = new QPushButton(QStringLiteral("Server password..."), this);
    m_serverPasswordButton->setObjectName(QStringLiteral("cmdserverpassword"));
    m_serverPasswordButton->setFlat(true);
    m_serverPasswordButton->setToolTip(
        QStringLiteral("A Password The Server Or Bouncer Itself Asks For"));
    m_serverPasswordLabel = addLabel(this, "lblserverpassword", QStringLiteral("Server password"));
    m_serverPasswordBox = new QLineEdit(this);
    m_serverPasswordBox->setObjectName(QStringLiteral("txtserverpassword"));
    m_serverPasswordBox->setToolTip(
        QStringLiteral("The Server's Or Bouncer's Own Password, Not The Nickname's"));
    showPasswordAsStars(m_serverPasswordBox);
    m_serverPasswordLabel->setBuddy(m_serverPasswordBox);
    // The server-password row stays hidden until the button is pressed or a saved server password
    // is loaded.
    m_serverPasswordLabel->hide();
    m_serverPasswordBox->hide();

    m_connectButton = new XPButton(QStringLiteral("Connect"), this);
    m_connectButton->setObjectName(QStringLiteral("cmdok"));
}

void LoginWindow::makeServerLine()
{
    // For the network's own server no line is made and m_serverLine stays null, which showServer
    // and layOut both check.
    if (isNetworkServer(server()))
        return;
    m_serverLine = addLabel(this, "lblserver", QString());
    m_serverLine->setTextFormat(Qt::PlainText);
    m_serverLine->setWordWrap(true);
    QFont font = m_serverLine->font();
    font.setBold(true);
    m_serverLine->setFont(font);
    showServer();
}

void LoginWindow::showServer()
{
    if (!m_serverLine)
        return;
    const bool tls = m_tlsCheck->isChecked();
    // This gives, for example, "Server: " followed by the server text and then ", TLS" or ", not
    // encrypted".
    m_serverLine->setText(QStringLiteral("Server: %1, %2")
                              .arg(serverText(server()),
                                   tls ? QStringLiteral("TLS") : QStringLiteral("not encrypted")));
}

ServerAddress LoginWindow::server() const
{
    // The address depends on the TLS box, so this must not be called before makeInputs has made
    // that box.
    return m_server.address(m_tlsCheck->isChecked());
}

QLayout *LoginWindow::layOut(const Labels &labels, QWidget *cancel)
{
    auto *heading = new QHBoxLayout;
    heading->addWidget(labels.smallIcon);
    heading->addWidget(labels.heading, 1);
    auto *fields = new QGridLayout;
    fields->addWidget(labels.nickLabel, 0, 0);
    fields->addWidget(m_nickBox, 0, 1);
    fields->addWidget(m_guestCheck, 1, 1, Qt::AlignLeft);
    fields->addWidget(m_rememberMeCheck, 2, 1, Qt::AlignLeft);
    fields->addWidget(labels.passwordLabel, 3, 0);
    fields->addWidget(m_passwordBox, 3, 1);
    fields->addWidget(labels.passwordNote, 4, 1);
    fields->addWidget(m_savePasswordCheck, 5, 1, Qt::AlignLeft);
    fields->addWidget(labels.roomLabel, 6, 0);
    fields->addWidget(m_roomBox, 6, 1);
    fields->addWidget(m_loadAtStartupCheck, 7, 1, Qt::AlignLeft);
    fields->addWidget(m_tlsCheck, 8, 1, Qt::AlignLeft);
    fields->addWidget(m_serverPasswordButton, 9, 1, Qt::AlignLeft);
    fields->addWidget(m_serverPasswordLabel, 10, 0);
    fields->addWidget(m_serverPasswordBox, 10, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(labels.footnote, 1);
    buttons->addWidget(m_connectButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize makes the window exactly the layout's size hint. Showing the server-password
    // row later therefore grows the window instead of squeezing the fields.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(labels.banner);
    layout->addLayout(heading);
    if (m_serverLine)
        layout->addWidget(m_serverLine);
    layout->addLayout(fields);
    layout->addWidget(labels.rule);
    layout->addLayout(buttons);
    return layout;
}

void LoginWindow::connectInputs(XPButton *cancel)
{
    connect(m_connectButton, &XPButton::clicked, this, &LoginWindow::connectToChat);
    connect(m_nickBox, &QLineEdit::returnPressed, this, &LoginWindow::connectToChat);
    connect(m_passwordBox, &QLineEdit::returnPressed, this, &LoginWindow::connectToChat);
    connect(cancel, &XPButton::clicked, this, &QWidget::close);

    // toggled: only real changes count, made by the user or by the program alike.
    connect(m_guestCheck, &QCheckBox::toggled, this, &LoginWindow::guestToggled);
    connect(m_savePasswordCheck, &QCheckBox::toggled, this, &LoginWindow::savePasswordToggled);
    connect(m_loadAtStartupCheck, &QCheckBox::toggled, this, &LoginWindow::loadAtStartupToggled);
    connect(m_tlsCheck, &QCheckBox::toggled, this, &LoginWindow::showServer);
    // Another port is another server: its own saved password, or none.
    connect(m_tlsCheck, &QCheckBox::toggled, this, &LoginWindow::loadServerPassword);
    connect(m_serverPasswordButton, &QPushButton::clicked, this,
            &LoginWindow::showServerPasswordBox);
    connect(m_serverPasswordBox, &QLineEdit::returnPressed, this, &LoginWindow::connectToChat);
    // Editing the nick by hand unticks "Save Password", and that untick calls
    // savePasswordToggled(false), which forgets the stored password at once.
    connect(m_nickBox, &QLineEdit::textChanged, this, [this] {
        if (!m_fillingQuietly)
            m_savePasswordCheck->setChecked(false);
    });
    // A typed password unticks "Save Password" and enables the box again after a guest has
    // disabled it.
    connect(m_passwordBox, &QLineEdit::textChanged, this, [this] {
        if (m_fillingQuietly)
            return;
        m_savePasswordCheck->setChecked(false);
        m_savePasswordCheck->setEnabled(true);
    });
}

void LoginWindow::load()
{
    m_roomBox->addItem(QStringLiteral("#velmora"));
    m_roomBox->addItem(QStringLiteral("#fun_club"));

    QString text;
    if (loadText(QStringLiteral("username"), text)) {
        m_nickBox->setText(text);
        // A remembered name stays remembered unless the user says otherwise.
        m_rememberMeCheck->setChecked(!text.isEmpty());
    }
    // Only the stored text "1" ticks the box. A missing value or any other text leaves it
    // unticked, and when it does tick, showServer and loadServerPassword run through the toggled
    // connections.
    m_tlsCheck->setChecked(loadSetting(Section, QStringLiteral("tls")).toString() == u"1");
    // The password is looked up for the address that matches the TLS state just loaded.
    m_passwordBox->setText(savedPasswordFor(server()));
    loadServerPassword();
    double counter = 0;
    // The stored counter plus one becomes the activity count, so a stored "7" gives 8. Text that
    // is not a number leaves the count as it was.
    if (loadCounter(counter))
        m_vars.setActivityCount(1 + counter);
}

void LoginWindow::setLauncher(QWidget *launcher)
{
    // With no launcher, or a launcher that has no screen, the window stays where it is.
    const QScreen *screen = launcher ? launcher->screen() : nullptr;
    if (!screen)
        return;
    const QPoint origin = launcher->pos();
    const Twips twips = Twips::forScreen(*screen);
    // The offsets are given in twips and turned into pixels for this screen, so they follow the
    // screen's resolution.
    const int x = origin.x() - twips.toPixelsX(300);
    const int y = origin.y() - twips.toPixelsY(800);
    // Kept on the launcher's screen: a launcher dragged near the top-left corner would otherwise
    // put the caption out of reach.
    const QRect area = screen->availableGeometry();
    // For example, on an area from 0 to 1919 wide, a 400-pixel window at x = -50 goes to 0, and
    // one at x = 1700 goes to 1520.
    move(qMax(area.left(), qMin(x, area.right() + 1 - width())),
         qMax(area.top(), qMin(y, area.bottom() + 1 - height())));
}

void LoginWindow::offerRoom(const QString &room)
{
    // MatchFixedString compares without regard to case, so "#Fun_Club" selects the existing
    // "#fun_club" entry instead of adding a new one.
    int index = m_roomBox->findText(room, Qt::MatchFixedString);
    if (index < 0) {
        m_roomBox->addItem(room);
        index = m_roomBox->count() - 1;
    }
    m_roomBox->setCurrentIndex(index);
}

void LoginWindow::offerSecureConnection()
{
    m_tlsCheck->setChecked(true);
}

bool LoginWindow::secureConnection() const
{
    return m_tlsCheck->isChecked();
}

bool LoginWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // An activation that follows a deactivation to a child window, or to another program,
        // skips activated(). The flag then resets, so only that one activation is quiet.
        if (!m_quietActivation)
            activated();
        m_quietActivation = false;
        break;
    case QEvent::WindowDeactivate: {
        // By now the window that takes over is the active one: none when another program
        // does.
        const QWidget *next = QApplication::activeWindow();
        // A child window, such as the message box that refuse() opens, has this window as its
        // parent.
        m_quietActivation = !next || next->parentWidget() == this;
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void LoginWindow::activated()
{
    // Focus is set several times in a row, and the last call wins: the nick box on the first
    // showing, otherwise the password box when it holds text, otherwise the Connect button.
    m_connectButton->setFocus();
    if (!m_passwordBox->text().isEmpty()) {
        // For another server only its own saved password ticks the box: ticking it saves at
        // once, and a typed password would take the place of the one saved for the network.
        if (isNetworkServer(server()) || m_passwordBox->text() == savedPasswordFor(server()))
            m_savePasswordCheck->setChecked(true);
        m_passwordBox->selectAll();
        m_passwordBox->setFocus();
    }
    // The window opens with the cursor in the nick box, whatever it holds: a remembered nick
    // and password sign in with Enter from there.
    if (!m_shownOnce && m_nickBox->isEnabled()) {
        m_nickBox->selectAll();
        m_nickBox->setFocus();
    }
    m_shownOnce = true;
    QString command;
    // Any autostart command found ticks the box, and that fires loadAtStartupToggled(true) and so
    // enableAutostart. No command found never unticks the box.
    readAutostart(command);
    if (!command.isEmpty())
        m_loadAtStartupCheck->setChecked(true);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // m_connecting is set only by connectToChat, so the close that follows a sign-in does not
    // report a cancel.
    if (!m_connecting)
        emit cancelRequested();
    QWidget::closeEvent(event);
}

void LoginWindow::connectToChat()
{
    // A count of zero is raised to 1 before it is stored.
    if (m_vars.activityCount() == 0)
        m_vars.setActivityCount(1);
    const QString nick = m_nickBox->text();
    if (nick.isEmpty()) {
        refuse(QStringLiteral("Please enter the nick first."));
        return;
    }
    if (nick.contains(u' ')) {
        refuse(QStringLiteral("Nickname shouldn't contain spaces."));
        return;
    }

    // For a guest, nothing is stored about the name, the password or the server password.
    if (!m_guestCheck->isChecked()) {
        saveSetting(Section, QStringLiteral("username"),
                    m_rememberMeCheck->isChecked() ? nick : QString());
        // This applies the current state of "Save Password" to the password as typed now, storing
        // it or forgetting it.
        savePasswordToggled(m_savePasswordCheck->isChecked());
        if (m_savePasswordCheck->isChecked() && !serverPassword().isEmpty())
            saveServerPasswordFor(server(), serverPassword());
        else
            forgetSavedServerPasswordOf(server());
    }
    // The counter is stored for guests as well.
    saveSetting(Section, QStringLiteral("number"), counterText(m_vars.activityCount()));
    // The stored choice is the network's own server's; another server's start does not
    // change it.
    if (isNetworkServer(server()))
        saveSetting(Section, QStringLiteral("tls"),
                    m_tlsCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_vars.signIn(nick, m_passwordBox->text(), m_roomBox->currentText());

    // The room window is shown before this one closes, so the program never stands without a
    // window in between.
    m_connecting = true;
    // A receiver of connectRequested may destroy this window. close() runs only if the window is
    // still alive, and then m_connecting keeps that close from emitting cancelRequested.
    const QPointer<LoginWindow> self(this);
    emit connectRequested();
    if (self)
        close();
}

void LoginWindow::refuse(const QString &text)
{
    m_nickBox->setFocus();
    messageboxes::inform(this, QMessageBox::Information, QStringLiteral("Nick Error"), text);
}

void LoginWindow::guestToggled(bool guest)
{
    // A guest leaves the stored name and password alone: the boxes change without unticking
    // "Save Password", which would forget the stored password at once.
    if (guest) {
        m_rememberMeCheck->setEnabled(false);
        // bounded(10000) returns a number from 0 to 9999, which gives nicks such as "Guest42".
        fillBoxesQuietly(QStringLiteral("Guest%1").arg(QRandomGenerator::global()->bounded(10000)),
                         QString());
        m_passwordBox->setEnabled(false);
        m_savePasswordCheck->setEnabled(false);
        m_nickBox->setEnabled(false);
    } else {
        QString nick;
        loadText(QStringLiteral("username"), nick);
        const QString password = savedPasswordFor(server());
        m_rememberMeCheck->setEnabled(true);
        fillBoxesQuietly(nick, password);
        m_passwordBox->setEnabled(true);
        m_nickBox->setEnabled(true);
        // As when the window opens with a stored password; otherwise "Save Password" stays
        // disabled until a password is typed.
        if (!password.isEmpty()) {
            m_savePasswordCheck->setEnabled(true);
            m_savePasswordCheck->setChecked(true);
        }
    }
}

void LoginWindow::fillBoxesQuietly(const QString &nick, const QString &password)
{
    // QScopedValueRollback restores the old flag value when it goes out of scope, so the
    // textChanged lambdas ignore only these two setText calls.
    const QScopedValueRollback quiet(m_fillingQuietly, true);
    m_nickBox->setText(nick);
    m_passwordBox->setText(password);
}

void LoginWindow::savePasswordToggled(bool save)
{
    // Ticking the box stores the password that is typed at that moment, for the address the TLS
    // box selects.
    if (save)
        savePasswordFor(server(), m_passwordBox->text());
    else
        forgetSavedPasswordOf(server());
}

QString LoginWindow::serverPassword() const
{
    return m_serverPasswordBox->text();
}

void LoginWindow::showServerPasswordBox()
{
    m_serverPasswordButton->hide();
    m_serverPasswordLabel->show();
    m_serverPasswordBox->show();
    m_serverPasswordBox->setFocus();
}

void LoginWindow::loadServerPassword()
{
    m_serverPasswordBox->setText(savedServerPasswordFor(server()));
    // The row is shown only when a saved password exists. An empty result leaves the row as it
    // was, so once shown it stays shown.
    if (!m_serverPasswordBox->text().isEmpty()) {
        m_serverPasswordButton->hide();
        m_serverPasswordLabel->show();
        m_serverPasswordBox->show();
    }
}

void LoginWindow::loadAtStartupToggled(bool load)
{
    // Ticking or unticking the box changes the autostart setting immediately, before any sign-in.
    if (load)
        enableAutostart();
    else
        disableAutostart();
}
