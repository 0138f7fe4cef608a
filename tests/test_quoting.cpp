// Quoting of texts and paths as single shell words: the exact form, and what bash makes of it.

#include "support/TestSupport.h"

#include "shared/gBrackenfoldGlobals1.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace platform;
namespace G = gBrackenfoldGlobals1;

// Needed for the input column, which has to carry byte 0 and bytes that are not UTF-8 unchanged.
Q_DECLARE_METATYPE(std::string)

namespace {

// A count of -1 means bash gave no usable answer. It differs from 0, a text that made no word, and
// both fail a check for one word.
struct BashWords {
    int count = -1;
    std::string first;
};

// What bash makes of a quoted text: the number of words and the first word's bytes.
BashWords bashReads(const std::string &quoted)
{
    QProcess bash;
    // The quoted text becomes the positional parameters through "set --", so $# counts the words
    // it made. The text is placed in the script unprotected on purpose: a byte that escaped its
    // quotes would change the count or the first word.
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"),
                QString::fromLatin1("set -- " + QByteArray::fromStdString(quoted) + "; printf '%s:%s' \"$#\" \"$1\"")});
    if (!bash.waitForFinished(10000))
        return {};
    const QByteArray out = bash.readAllStandardOutput();
    // The count contains no colon, so the first one ends it and later ones belong to the word:
    // "1:a:b" gives 1 and "a:b".
    const qsizetype colon = out.indexOf(':');
    if (colon < 0)
        return {};
    return {out.left(colon).toInt(), out.mid(colon + 1).toStdString()};
}

// Bash keeps its words as C strings, so a value ends at its first byte 0.
std::string upToFirstZero(const std::string &bytes)
{
    // Without a byte 0 find() returns npos, and substr() then gives the whole text.
    return bytes.substr(0, bytes.find('\0'));
}

bool isPlainAscii(const std::string &s)
{
    // A byte above 0x7f fails whether char is signed or not: it is either negative, and so below
    // 0x20, or too large.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

} // namespace

// The expected texts in the table fix the exact form, and the bash tests then check that this form
// means what it should. Both are needed, since a form bash reads well could still differ from the
// one other code compares with.
class TestQuoting final : public QObject {
    Q_OBJECT

private slots:
    void escapeChars_data();
    void escapeChars();
    void lengthAndAsciiForEveryByte();
    void yieldsOncePerByte();
    void folderItemPath();
    void bashReadsEverySingleByteBack();
    void bashReadsRandomTextsBack();
};

void TestQuoting::escapeChars_data()
{
    QTest::addColumn<std::string>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << std::string() << "$''";
    QTest::newRow("slash") << std::string("/") << "$'/'";
    // Each byte but "/" becomes a backslash and its value in octal without leading zeros: a is 97,
    // which is 141 in octal, and a blank is 32, which is 40.
    QTest::newRow("a") << std::string("a") << "$'\\141'";
    QTest::newRow("blank") << std::string(" ") << "$'\\40'";
    QTest::newRow("abc") << std::string("abc") << "$'\\141\\142\\143'";
    QTest::newRow("A/b") << std::string("A/b") << "$'\\101/\\142'";
    QTest::newRow("apostrophe") << std::string("'") << "$'\\47'";
    QTest::newRow("backslash") << std::string("\\") << "$'\\134'";
    // Built from a count and a character, because a literal "\0" would make an empty string.
    QTest::newRow("byte 0") << std::string(1, '\0') << "$'\\0'";
    QTest::newRow("byte 8") << std::string("\x08") << "$'\\10'";
    QTest::newRow("byte 63") << std::string("?") << "$'\\77'";
    QTest::newRow("byte 64") << std::string("@") << "$'\\100'";
    QTest::newRow("byte 255") << std::string("\xff") << "$'\\377'";
    QTest::newRow("e acute UTF-8") << std::string("\xc3\xa9") << "$'\\303\\251'";
    QTest::newRow("/a b") << std::string("/a b") << "$'/\\141\\40\\142'";
    // An escape followed by a digit would read as a longer escape; digits are escaped too.
    QTest::newRow("digits after a short escape") << std::string("\x01"
                                                                "7")
                                                 << "$'\\1\\67'";
}

void TestQuoting::escapeChars()
{
    QFETCH(std::string, input);
    QFETCH(QString, expected);
    // The bytes are quoted as they are, whatever the text is tagged with.
    for (Encoding enc : {Encoding::Unknown, Encoding::UTF8, Encoding::ASCII})
        QCOMPARE(QString::fromStdString(G::Str_EscapeChars(String(input, enc)).bytes()), expected);
}

void TestQuoting::lengthAndAsciiForEveryByte()
{
    for (int b = 0; b < 256; ++b) {
        const std::string quoted = G::Str_EscapeChars(String(std::string(1, static_cast<char>(b)))).bytes();
        // A backslash and one octal digit up to 7, two digits up to 63, three from 64 on; "/"
        // stands for itself. The 3 added below are the dollar sign and the two quotes, so byte 64
        // gives seven characters.
        const std::size_t piece = b == '/' ? 1 : b < 8 ? 2 : b < 64 ? 3 : 4;
        QVERIFY2(quoted.size() == 3 + piece, qPrintable(QString::number(b)));
        QVERIFY2(isPlainAscii(quoted), qPrintable(QString::number(b)));
    }
}

void TestQuoting::yieldsOncePerByte()
{
    int yields = 0;
    // The observer refers to a local variable, so it is removed before the comparisons, which
    // leave the function when they fail.
    seams::setYieldObserver([&] { ++yields; });
    G::Str_EscapeChars(String(std::string(300, 'x') + "/a/b"));
    const int forText = yields;
    yields = 0;
    G::Str_EscapeChars(String());
    const int forEmpty = yields;
    seams::setYieldObserver({});
    // 300 letters and the four bytes of "/a/b". The slashes yield too, although they are not
    // escaped.
    QCOMPARE(forText, 304);
    QCOMPARE(forEmpty, 0);
}

void TestQuoting::folderItemPath()
{
    // No item gives an empty text, not the empty pair of quotes that an empty string gets.
    QCOMPARE(G::FS_FolderItemToEscapedUnixPath(nullptr).bytes(), std::string());
    // A path that names no folder (here, nothing at all) is quoted without the final "/".
    QCOMPARE(G::FS_FolderItemToEscapedUnixPath(FolderItemRef::make("/tmp/x-does-not-exist")).bytes(),
             std::string(
                 "$'/\\164\\155\\160/\\170\\55\\144\\157\\145\\163\\55\\156\\157\\164\\55\\145\\170\\151\\163\\164'"));

    bkftest::TempDir dir;
    const std::string file = dir.writeFile("it's a file", "x");
    const std::string bundle = dir.makeBundle("Caf\xc3\xa9 & \"Co\".app");
    const std::string quotedFile = G::FS_FolderItemToEscapedUnixPath(FolderItemRef::make(file)).bytes();
    const std::string quotedBundle = G::FS_FolderItemToEscapedUnixPath(FolderItemRef::make(bundle)).bytes();
    QVERIFY(quotedFile.back() == '\'');
    // For a folder the "/" comes after the closing quote. Bash joins adjoining pieces, so it is
    // still one word, as the count below confirms.
    QVERIFY(quotedBundle.size() > 2 && quotedBundle.substr(quotedBundle.size() - 2) == "'/");

    const BashWords f = bashReads(quotedFile);
    QCOMPARE(f.count, 1);
    QCOMPARE(f.first, file);
    const BashWords b = bashReads(quotedBundle);
    QCOMPARE(b.count, 1);
    QCOMPARE(b.first, bundle + "/");
}

void TestQuoting::bashReadsEverySingleByteBack()
{
    // Starts one bash per value. Byte 0 is held to the same count: it must give one word, though
    // an empty one.
    for (int value = 0; value < 256; ++value) {
        const std::string input(1, static_cast<char>(value));
        const BashWords words = bashReads(G::Str_EscapeChars(String(input)).bytes());
        QVERIFY2(words.count == 1, qPrintable(QStringLiteral("byte %1 gave %2 words").arg(value).arg(words.count)));
        QVERIFY2(words.first == upToFirstZero(input), qPrintable(QStringLiteral("byte %1 changed").arg(value)));
    }
}

void TestQuoting::bashReadsRandomTextsBack()
{
    // Weighted towards the bytes that mean something to a shell, and bytes that are not UTF-8.
    static const std::string awkward = " \t\n\r'\"\\$;&|<>(){}[]*?!#~`=%^,.-_0123456789/\x80\xc3\xa9\xff\xfe";
    // A fixed seed makes every run use the same texts, so a failure can be repeated.
    const quint32 seed = 20240607;
    QRandomGenerator random(seed);
    for (int round = 0; round < 300; ++round) {
        // The upper bound is exclusive, so lengths run from 0 to 47 and the empty text takes part.
        const int length = random.bounded(0, 48);
        std::string input;
        for (int i = 0; i < length; ++i) {
            // About one byte in three is any value from 1 to 255, the rest come from the awkward
            // set. Byte 0 is left out, as the whole input must come back, and has its own check
            // after the loop.
            if (random.bounded(3) == 0)
                input += static_cast<char>(random.bounded(1, 256));
            else
                input += awkward[static_cast<std::size_t>(random.bounded(static_cast<int>(awkward.size())))];
        }
        const std::string quoted = G::Str_EscapeChars(String(input)).bytes();
        const BashWords words = bashReads(quoted);
        // Failures show the input in hex, since the bytes themselves may not be printable.
        const QByteArray shown = QByteArray::fromStdString(input).toHex(' ');
        QVERIFY2(isPlainAscii(quoted), shown.constData());
        QVERIFY2(words.count == 1, shown.constData());
        QVERIFY2(words.first == input, shown.constData());
    }
    // Byte 0 cannot reach a program through an argument; inside a text it ends bash's value.
    const BashWords withZero = bashReads(G::Str_EscapeChars(String(std::string("ab\0cd", 5))).bytes());
    // The explicit length of 5 keeps the bytes after the zero in the input. They are lost only in
    // bash, and the text still counts as one word.
    QCOMPARE(withZero.count, 1);
    QCOMPARE(withZero.first, std::string("ab"));
}

QTEST_MAIN(TestQuoting)
#include "test_quoting.moc"
