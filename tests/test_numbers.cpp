// Byte counts with 1024-based units and the mask formatter, under the locale the test runs in
// (CTest runs this program under en_US, de_DE and C).

#include "support/TestSupport.h"

#include "shared/gBrackenfoldGlobals1.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace platform;
using namespace gBrackenfoldGlobals1;

// The two tables hold an English and a German text for each case, and initTestCase() decides once,
// from the system locale, which column counts for the whole run. Nothing switches locale inside
// the process, so covering both columns takes several runs.
class TestNumbers final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void byteCounts_data();
    void byteCounts();
    void masks_data();
    void masks();

private:
    // False under both en_US and C, which share the English column.
    bool m_german = false;
};

void TestNumbers::initTestCase()
{
    seams::setBundleResourcesFolder(std::string()); // default captions
    // When set, the variable pins the locale the run is meant to have. Without that check, a
    // locale missing on the machine could fall back to C, and the German column would go untested
    // unnoticed.
    const char *expected = std::getenv("BKF_EXPECT_LOCALE");
    const QString name = QLocale::system().name();
    if (expected)
        QCOMPARE(name, QString::fromLatin1(expected));
    QVERIFY2(name == "en_US" || name == "de_DE" || name == "C", qPrintable(name));
    m_german = name == "de_DE";
}

void TestNumbers::byteCounts_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    const double KB = 1024, MB = 1048576, GB = 1073741824;
    QTest::newRow("zero") << 0.0 << "0 Bytes"
                          << "0 Bytes";
    QTest::newRow("512") << 512.0 << "512 Bytes"
                         << "512 Bytes";
    QTest::newRow("1023") << 1023.0 << "1,023 Bytes"
                          << "1.023 Bytes";
    QTest::newRow("1024") << KB << "1.0 KB"
                          << "1,0 KB";
    QTest::newRow("1536") << 1536.0 << "1.5 KB"
                          << "1,5 KB";
    QTest::newRow("MB-1") << MB - 1 << "1,024.0 KB"
                          << "1.024,0 KB";
    QTest::newRow("MB") << MB << "1.0 MB"
                        << "1,0 MB";
    QTest::newRow("1.5MB") << 1.5 * MB << "1.5 MB"
                           << "1,5 MB";
    QTest::newRow("GB-1") << GB - 1 << "1,024.0 MB"
                          << "1.024,0 MB";
    QTest::newRow("GB") << GB << "1.00 GB"
                        << "1,00 GB";
    QTest::newRow("1.5GB") << 1.5 * GB << "1.50 GB"
                           << "1,50 GB";
    QTest::newRow("1024GB") << 1024 * GB << "1,024.00 GB"
                            << "1.024,00 GB";
    QTest::newRow("1048576GB") << 1048576 * GB << "1,048,576.00 GB"
                               << "1.048.576,00 GB";
    QTest::newRow("-2048") << -2048.0 << "-2.0 KB"
                           << "-2,0 KB";
    QTest::newRow("-1023") << -1023.0 << "-1,023 Bytes"
                           << "-1.023 Bytes";
    QTest::newRow("NaN in GB") << std::numeric_limits<double>::quiet_NaN() << "NaN GB"
                               << "NaN GB";
}

void TestNumbers::byteCounts()
{
    QFETCH(double, bytes);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(QString::fromStdString(Str_FormatByteCount(bytes).bytes()), m_german ? german : english);
}

void TestNumbers::masks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("count") << 1234.0 << ",#"
                           << "1,234"
                           << "1.234";
    QTest::newRow("millions") << 1234567.0 << ",#"
                              << "1,234,567"
                              << "1.234.567";
    QTest::newRow("no group below 1000") << 999.0 << ",#"
                                         << "999"
                                         << "999";
    QTest::newRow("whole rounds half up") << 2.5 << ",#"
                                          << "3"
                                          << "3";
    QTest::newRow("one decimal, half away") << 1.25 << ",#.0"
                                            << "1.3"
                                            << "1,3";
    QTest::newRow("negative half away") << -1.25 << ",#.0"
                                        << "-1.3"
                                        << "-1,3";
    QTest::newRow("below one") << 0.5 << ",#.00"
                               << "0.50"
                               << "0,50";
    QTest::newRow("rounds into a group") << 999.96 << ",#.0"
                                         << "1,000.0"
                                         << "1.000,0";
    QTest::newRow("no grouping without comma") << 1234.5 << "#.0"
                                               << "1234.5"
                                               << "1234,5";
}

void TestNumbers::masks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(QString::fromStdString(Str_Num(value, String(mask.toStdString())).bytes()), m_german ? german : english);
}

QTEST_MAIN(TestNumbers)
#include "test_numbers.moc"
