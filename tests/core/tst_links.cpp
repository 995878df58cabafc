/*
 * Checks the link finder on chat text, its quick byte-level pre-check, the chat buffer's stored
 * link positions, and what linkTarget decides for a clicked address. findLinks returns spans with
 * a start and a length into the text, and describe() turns them into 'start:text' strings so the
 * tables can name both. mayHoldLinks takes UTF-8 bytes and must answer yes wherever findLinks
 * finds a link. A timing test bounds the processor time spent on long runs of closers, dots and
 * bare schemes, and target() checks the action and its payload for web, IRC and refused addresses.
 */
#include "irc/linktarget.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "text/linkdetector.h"

#include <QtTest>

#include <ctime>

// Addresses found in chat lines, and what a click on one does.
class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void found_data();
    void found();
    void quickTestSaysNoOnlyWithoutLinks_data();
    void quickTestSaysNoOnlyWithoutLinks();
    void longLinesStayCheap();
    void storedWithTheLine();
    void target_data();
    void target();
};

namespace {

// "start:text" for each link, so a table row names both.
QStringList describe(const QString &text, const auto &links)
{
    // Each span's start and length are applied to the text passed in, so it must be the same text
    // the spans were found in.
    QStringList out;
    for (const auto &link : links)
        out << u"%1:%2"_qs.arg(link.start).arg(text.mid(link.start, link.length));
    return out;
}

} // namespace

void TestLinks::found_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("none") << u"no address here: a://b www x.www.y"_qs << QStringList();
    QTest::newRow("none, nor anything like one") << u"ww. w.w.w: /:/ ü://"_qs << QStringList();
    QTest::newRow("every scheme")
        << u"http://a.b https://c.d/e ftp://f.g irc://h.i/#j ircs://k.l:6697/m"_qs
        << QStringList{"0:http://a.b", "11:https://c.d/e", "25:ftp://f.g", "35:irc://h.i/#j",
                       "48:ircs://k.l:6697/m"};
    QTest::newRow("scheme in any case")
        << u"HTTPS://X.ORG/Path"_qs << QStringList{"0:HTTPS://X.ORG/Path"};
    QTest::newRow("www") << u"see www.example.org/a?b=c#d now"_qs
                         << QStringList{"4:www.example.org/a?b=c#d"};
    // A final '.', ',', ';', ':', '!' or '?' is left out of the link, and a run of dots such as in
    // 'p...' is dropped whole.
    QTest::newRow("trailing punctuation")
        << u"http://a.b/c. www.d.e, http://f.g; http://h.i: http://j.k! http://l.m? "
           "http://n.o/p..."_qs
        << QStringList{"0:http://a.b/c", "14:www.d.e",    "23:http://f.g",  "35:http://h.i",
                       "47:http://j.k",  "59:http://l.m", "71:http://n.o/p"};
    QTest::newRow("inner punctuation stays")
        << u"http://a.b/c.d?e=f,g;h:1!x"_qs << QStringList{"0:http://a.b/c.d?e=f,g;h:1!x"};
    // A closing bracket ends the link unless it matches an opening bracket inside the link.
    QTest::newRow("brackets around")
        << u"(see http://a.b/c) [www.d.e] {http://f.g}"_qs
        << QStringList{"5:http://a.b/c", "20:www.d.e", "30:http://f.g"};
    // The '(b)' pair is matched inside the link and stays, while the outer ')' and the '.' are
    // left out.
    QTest::newRow("brackets matched inside")
        << u"(http://w.org/A_(b))."_qs << QStringList{"1:http://w.org/A_(b)"};
    // '<', '>', '"', a tab and a no-break space each end an address and are never part of one.
    QTest::newRow("stoppers") << u"<http://a.b>\"http://c.d\"x\thttp://e.f\u00a0z"_qs
                              << QStringList{"1:http://a.b", "13:http://c.d", "26:http://e.f"};
    // Characters outside ASCII, including one beyond the BMP, stay in the path; starts and lengths
    // count QString UTF-16 units.
    QTest::newRow("non-ASCII path") << u"http://a.b/\u00fcber\U0001F600 x"_qs
                                    << QStringList{u"0:http://a.b/\u00fcber\U0001F600"_qs};
    QTest::newRow("nothing after the scheme") << u"http:// http://. www. www.."_qs << QStringList();
    // An address joined to a letter or a dot before it, or following '@', is not a link.
    QTest::newRow("glued to a word")
        << u"xhttp://a.b awww.c.d a.www.e.f me@www.g.h"_qs << QStringList();
    QTest::newRow("unknown scheme") << u"gopher://a.b file:///etc mailto://x"_qs << QStringList();
    // The first 'http' follows 'X' and is skipped; the ':' at index 11 lets the second address
    // start at 12.
    QTest::newRow("address after scheme letters")
        << u"Xhttp://a.b:http://c.d"_qs << QStringList{"12:http://c.d"};
    // A 'www' inside an address that has already been found does not start another link.
    QTest::newRow("www inside an address is not a second one")
        << u"http://www.a.b/www.c"_qs << QStringList{"0:http://www.a.b/www.c"};
}

void TestLinks::found()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QCOMPARE(describe(text, findLinks(text)), links);
    // The quick test never says no where there is a link.
    QVERIFY(links.isEmpty() || mayHoldLinks(text.toUtf8()));
}

// Long runs of what could end an address must not make the scan quadratic.
void TestLinks::quickTestSaysNoOnlyWithoutLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("may");
    QTest::newRow("plain") << u"just words. and: colons / slashes"_qs << false;
    QTest::newRow("near misses") << u"ww. w.w.w: :/ / :"_qs << false;
    // The quick check says yes on a scheme separator even where findLinks finds nothing, so it can
    // only rule links out.
    QTest::newRow("scheme") << u"a://"_qs << true;
    QTest::newRow("www any case") << u"x WwW."_qs << true;
    QTest::newRow("after non-ASCII") << u"ü😀www.a"_qs << true;
}

void TestLinks::quickTestSaysNoOnlyWithoutLinks()
{
    QFETCH(QString, text);
    QFETCH(bool, may);
    QCOMPARE(mayHoldLinks(text.toUtf8()), may);
}

void TestLinks::longLinesStayCheap()
{
    const QString closers = u"http://a.b/"_qs + QString(60000, u')');
    const QString dots = u"www.a"_qs + QString(60000, u'.');
    const QString schemes = u"http:// www. "_qs.repeated(10000);
    // Processor time, not the wall clock's: other work on a busy machine does not count.
    const std::clock_t start = std::clock();
    QCOMPARE(describe(closers, findLinks(closers)), QStringList{"0:http://a.b/"});
    QCOMPARE(describe(dots, findLinks(dots)), QStringList{"0:www.a"});
    QCOMPARE(findLinks(schemes).size(), size_t(0));
    const auto ms = qint64(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
    // All three scans together must take under 500 ms of processor time; the failure message
    // prints the time taken.
    QVERIFY2(ms < 500, qPrintable(QString::number(ms)));
}

// The buffer keeps each line's links as positions in its visible text, after formatting codes
// are taken out.
void TestLinks::storedWithTheLine()
{
    ChatBuffer buffer;
    appendFormatted(buffer, u"\x02<bob>\x02 \x03"
                            "4go to http://a.b/\x1f"
                            "c\x1f now"_qs);
    appendFormatted(buffer, u"nothing"_qs);
    appendFormatted(buffer, u"www.x.y and ftp://z.w"_qs);
    QCOMPARE(describe(buffer.lineText(0), buffer.lineLinks(0)), QStringList{"12:http://a.b/c"});
    // A line without links stores an empty list.
    QVERIFY(buffer.lineLinks(1).empty());
    QCOMPARE(describe(buffer.lineText(2), buffer.lineLinks(2)),
             (QStringList{"0:www.x.y", "12:ftp://z.w"}));
    // After clear, line numbers start again at 0, and the new line's links are found afresh.
    buffer.clear();
    appendFormatted(buffer, u"http://again.org"_qs);
    QCOMPARE(describe(buffer.lineText(0), buffer.lineLinks(0)), QStringList{"0:http://again.org"});
}

void TestLinks::target_data()
{
    using A = LinkTarget::Action;
    QTest::addColumn<QString>("address");
    QTest::addColumn<LinkTarget::Action>("action");
    // The URL, the room joined, the reason for refusing, or the other server and the URL.
    QTest::addColumn<QString>("result");

    // Web and ftp addresses open in the browser unchanged.
    QTest::newRow("web") << u"https://a.b/c?d#e"_qs << A::OpenInBrowser << u"https://a.b/c?d#e"_qs;
    QTest::newRow("www gets http") << u"www.a.b/c"_qs << A::OpenInBrowser << u"http://www.a.b/c"_qs;
    QTest::newRow("ftp") << u"ftp://f.g/h"_qs << A::OpenInBrowser << u"ftp://f.g/h"_qs;
    // An address on the current network joins a room, and a room name without '#' gets one.
    QTest::newRow("this room") << u"irc://irc.velmora.chat/velmora"_qs << A::JoinRoom
                               << u"#velmora"_qs;
    // Host and room match regardless of case, and '%23' is decoded to '#', so this resolves to the
    // current room '#velmora'.
    QTest::newRow("this room, any case, encoded, over TLS")
        << u"ircs://IRC.Velmora.Chat:6697/%23VELMORA"_qs << A::JoinRoom << u"#velmora"_qs;
    // With no room in the path, the current room, which is the third argument of linkTarget, is
    // joined.
    QTest::newRow("this network, no room")
        << u"irc://irc.velmora.chat"_qs << A::JoinRoom << u"#velmora"_qs;
    // Another room of this network is joined on the same connection.
    QTest::newRow("this network, other room")
        << u"irc://irc.velmora.chat/#fun_club"_qs << A::JoinRoom << u"#fun_club"_qs;
    QTest::newRow("this network over TLS, other room")
        << u"ircs://irc.velmora.chat/fun_club"_qs << A::JoinRoom << u"#fun_club"_qs;
    // Any other host means another server; with no port given, irc uses 6667 and ircs uses 6697,
    // as the next row shows.
    QTest::newRow("other network, same room name")
        << u"irc://irc.example.net/velmora"_qs << A::ConnectElsewhere
        << u"irc.example.net:6667 irc://irc.example.net/velmora"_qs;
    QTest::newRow("other network over TLS, no port")
        << u"ircs://irc.example.net/x"_qs << A::ConnectElsewhere
        << u"irc.example.net:6697 ircs://irc.example.net/x"_qs;
    // The same host on another port counts as another server.
    QTest::newRow("this host, another port")
        << u"irc://irc.velmora.chat:6699/velmora"_qs << A::ConnectElsewhere
        << u"irc.velmora.chat:6699 irc://irc.velmora.chat:6699/velmora"_qs;
    // Loopback and IPv6 hosts are passed on, not refused; serverText puts an IPv6 host in brackets
    // before the port.
    QTest::newRow("loopback") << u"irc://localhost:6699/evilroom"_qs << A::ConnectElsewhere
                              << u"localhost:6699 irc://localhost:6699/evilroom"_qs;
    QTest::newRow("IPv6 server") << u"irc://[::1]:7000/x"_qs << A::ConnectElsewhere
                                 << u"[::1]:7000 irc://[::1]:7000/x"_qs;
    // Port 0 is refused, even for the current server's host.
    QTest::newRow("port 0") << u"irc://irc.example.net:0/x"_qs << A::Refuse
                            << u"bad port in irc://irc.example.net:0/x"_qs;
    QTest::newRow("port 0 of this server") << u"irc://irc.velmora.chat:0/velmora"_qs << A::Refuse
                                           << u"bad port in irc://irc.velmora.chat:0/velmora"_qs;
    // The room name is checked after percent-decoding, so an encoded comma or line break is
    // refused with a reason.
    QTest::newRow("room with an encoded comma")
        << u"irc://irc.example.net/a%2Cb"_qs << A::Refuse
        << u"the room name must not hold blanks or commas"_qs;
    QTest::newRow("room with an encoded line break")
        << u"irc://irc.velmora.chat/a%0AQUIT"_qs << A::Refuse
        << u"the room name must not hold control characters (line breaks, NUL)"_qs;
    // No host, or a blank in the host, gives no action and an empty URL.
    QTest::newRow("irc without host") << u"irc:///velmora"_qs << A::None << QString();
    QTest::newRow("irc with bad characters") << u"irc://a b/c"_qs << A::None << QString();
}

void TestLinks::target()
{
    QFETCH(QString, address);
    QFETCH(LinkTarget::Action, action);
    QFETCH(QString, result);
    // The current room is '#velmora' in every row, and ServerAddress{} is passed as it is.
    const LinkTarget target = linkTarget(address, ServerAddress{}, u"#velmora"_qs);
    QCOMPARE(target.action, action);
    switch (action) {
    case LinkTarget::Action::JoinRoom:
        QCOMPARE(target.room, result);
        break;
    case LinkTarget::Action::Refuse:
        QCOMPARE(target.reason, result);
        break;
    case LinkTarget::Action::ConnectElsewhere:
        // For another server, the result column joins serverText's host:port and the URL with one
        // blank.
        QCOMPARE(serverText(target.server) + u' ' + target.url.toString(), result);
        break;
    // Covers OpenInBrowser and None; for None the expected URL is empty.
    default:
        QCOMPARE(target.url.toString(), result);
    }
}

// No application object is created, so nothing here may need an event loop.
QTEST_APPLESS_MAIN(TestLinks)
#include "tst_links.moc"
