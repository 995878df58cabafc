/*
 * Checks a conversion from Unix seconds to a date and time in a given time zone, plus two text
 * formatters, using QtTest data tables. toLocal tries fixed offsets and named zones and expects
 * the wall-clock reading and the unchanged instant back. An invalid zone must still give a valid
 * result for the same instant. generalDate checks locale-dependent text for results of that
 * conversion, and timeStamp checks a fixed 24-hour layout; an invalid date gives an empty string
 * in both.
 */
#include "text/timeconversion.h"

#include <QtTest>

// QtTest runs each slot in turn; a slot ending in _data fills the table that its namesake then
// runs once per row.
class TestTimeConversion : public QObject
{
    Q_OBJECT
private slots:
    void toLocal_data();
    void toLocal();
    void invalidZoneFallsBackToLocalTime();
    void generalDate_data();
    void generalDate();
    void timeStamp_data();
    void timeStamp();
};

void TestTimeConversion::toLocal_data()
{
    QTest::addColumn<QByteArray>("zone"); // an IANA name, or empty for a fixed offset
    QTest::addColumn<int>("offset");      // seconds east of UTC when fixed
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QDateTime>("local"); // the wall clock there, as a plain date and time

    // Builds a date and time with Qt's default local-time spec; only its date() and time() are
    // read later, so the machine's own zone never affects a comparison.
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    // 20700 seconds is 5 h 45 min, so the epoch reads 05:45, and one day later (86400 seconds) it
    // reads 05:45 on the next date.
    QTest::newRow("UTC+5:45 at 0")
        << QByteArray() << 20700 << qint64(0) << at(1970, 1, 1, 5, 45, 0);
    QTest::newRow("UTC+5:45 a day on")
        << QByteArray() << 20700 << qint64(86400) << at(1970, 1, 2, 5, 45, 0);
    QTest::newRow("UTC-1 at 0") << QByteArray() << -3600 << qint64(0) << at(1969, 12, 31, 23, 0, 0);
    // One second before the epoch reads 23:59:59 on the previous day, which covers negative input.
    QTest::newRow("before 1970") << QByteArray() << 0 << qint64(-1) << at(1969, 12, 31, 23, 59, 59);
    // 2147483647 is the largest signed 32-bit value; the next row's 4102444800 lies beyond it.
    QTest::newRow("last 32-bit second")
        << QByteArray() << 0 << qint64(2147483647) << at(2038, 1, 19, 3, 14, 7);
    QTest::newRow("past 32 bits") << QByteArray() << 0 << qint64(4102444800)
                                  << at(2100, 1, 1, 0, 0, 0);

    // Real offsets of the instant, summer time included.
    QTest::newRow("Berlin winter")
        << QByteArray("Europe/Berlin") << 0 << qint64(1705320000) << at(2024, 1, 15, 13, 0, 0);
    QTest::newRow("Berlin summer")
        << QByteArray("Europe/Berlin") << 0 << qint64(1719835200) << at(2024, 7, 1, 14, 0, 0);
    // 1711846799 is 00:59:59 UTC, shown at +1 as 01:59:59; one second later the offset becomes +2,
    // so the clock reads 03:00:00 and no 02 o'clock reading occurs.
    QTest::newRow("Berlin last second of winter time")
        << QByteArray("Europe/Berlin") << 0 << qint64(1711846799) << at(2024, 3, 31, 1, 59, 59);
    QTest::newRow("Berlin first second of summer time")
        << QByteArray("Europe/Berlin") << 0 << qint64(1711846800) << at(2024, 3, 31, 3, 0, 0);
    QTest::newRow("Sydney summer in January")
        << QByteArray("Australia/Sydney") << 0 << qint64(1705320000) << at(2024, 1, 15, 23, 0, 0);
}

void TestTimeConversion::toLocal()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, offset);
    QFETCH(qint64, seconds);
    QFETCH(QDateTime, local);

    // An empty name selects a fixed offset in seconds; otherwise the bytes are an IANA identifier,
    // which is valid only where the system has zone data.
    const QTimeZone timeZone = zone.isEmpty() ? QTimeZone(offset) : QTimeZone(zone);
    if (!timeZone.isValid())
        QSKIP("this system has no data for the time zone");
    const QDateTime result = unixTimeToLocal(seconds, timeZone);
    // Date and time are compared separately because QDateTime equality compares instants and would
    // hide a wrong wall-clock reading; the third check confirms the instant is kept.
    QCOMPARE(result.date(), local.date());
    QCOMPARE(result.time(), local.time());
    QCOMPARE(result.toSecsSinceEpoch(), seconds);
}

void TestTimeConversion::invalidZoneFallsBackToLocalTime()
{
    const QDateTime result = unixTimeToLocal(1719835200, QTimeZone());
    QVERIFY(result.isValid());
    QCOMPARE(result.toSecsSinceEpoch(), qint64(1719835200));
}

void TestTimeConversion::generalDate_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The year in full, and no time zone.
    QTest::newRow("US, fixed offset")
        << unixTimeToLocal(0, QTimeZone(20700)) << us << QStringLiteral("1/1/1970 5:45:00 AM");
    QTest::newRow("German, fixed offset") << unixTimeToLocal(86400, QTimeZone(-3600)) << german
                                          << QStringLiteral("01.01.1970 23:00:00");
    QTest::newRow("zone in front, year already full")
        << unixTimeToLocal(1719835200, QTimeZone(28800))
        << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral("2024/7/1 20:00:00");
    QTest::newRow("quoted letters kept")
        << unixTimeToLocal(1719835200, QTimeZone(10800)) << QLocale(QLocale::Bulgarian)
        << QStringLiteral("1.07.2024 г. 15:00:00 ч.");
    // Berlin rows are added only where zone data exists, so other systems still run the remaining
    // rows.
    const QTimeZone berlin("Europe/Berlin");
    if (berlin.isValid()) {
        QTest::newRow("summer") << unixTimeToLocal(1719835200, berlin) << us
                                << QStringLiteral("7/1/2024 2:00:00 PM");
        // 4102444800 is 00:00 UTC, which reads an hour later at Berlin's winter offset.
        QTest::newRow("after 2099")
            << unixTimeToLocal(4102444800, berlin) << us << QStringLiteral("1/1/2100 1:00:00 AM");
    }
    QTest::newRow("invalid") << QDateTime() << us << QString();
}

void TestTimeConversion::generalDate()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(formatGeneralDate(dateTime, locale), text);
}

void TestTimeConversion::timeStamp_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    // Month comes before day, and every field is zero-padded: 7, 8, 9 on month 3, day 5 become
    // 07:08:09 03-05-2024.
    QTest::newRow("leading zeros") << at(2024, 3, 5, 7, 8, 9) << u"07:08:09 03-05-2024"_qs;
    QTest::newRow("24-hour clock") << at(1999, 12, 31, 23, 59, 59) << u"23:59:59 12-31-1999"_qs;
    QTest::newRow("midnight") << at(2000, 1, 1, 0, 0, 0) << u"00:00:00 01-01-2000"_qs;
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TestTimeConversion::timeStamp()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);
    QCOMPARE(formatTimeStamp(dateTime), text);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTimeConversion)
#include "tst_timeconversion.moc"
