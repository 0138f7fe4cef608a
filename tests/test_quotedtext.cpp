// The scanner of quoted, commented text, and the two readers built on it: property lists in the
// old text form and strings files must read the same text the same way.

#include "support/TestSupport.h"

#include "platform/files/Bundle.h"
#include "platform/files/QuotedText.h"

#include <QTest>

using namespace platform;

namespace {

// The tokens of a text, one word each: Q:text (quoted), B:text (bare), S:c (symbol), U:text
// (unterminated); the end is not listed.
QStringList tokens(const QByteArray &text)
{
    QStringList out;
    // The size is passed explicitly, so the scanner gets the whole array and does not stop at a
    // zero byte.
    quotedtext::Scanner scan(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    // Keeps a scanner that never reports its end from hanging the test. After 1000 tokens the list
    // closes with "(no end)", which no row expects, so the comparison fails.
    for (int guard = 0; guard < 1000; ++guard) {
        const quotedtext::Token t = scan.next();
        const QString value = QString::fromStdString(t.text);
        switch (t.kind) {
        case quotedtext::Kind::End:
            return out;
        case quotedtext::Kind::Quoted:
            out << "Q:" + value;
            break;
        case quotedtext::Kind::Bare:
            out << "B:" + value;
            break;
        case quotedtext::Kind::Symbol:
            out << "S:" + value;
            break;
        case quotedtext::Kind::Unterminated:
            out << "U:" + value;
            // Stops here as at the end, so these rows say nothing about what next() gives after an
            // unterminated string.
            return out;
        }
    }
    out << "(no end)";
    return out;
}

QStringList split(const QString &words)
{
    // Skipping empty parts turns "" into an empty list, which the "empty" row needs; a plain split
    // would give a list holding one empty string. It also means that an expected token cannot
    // contain "|".
    return words.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

// The first two tests drive the scanner directly. The other two go through files on disk and so
// change the process-wide language and resources folder, which they put back.
class TestQuotedText : public QObject {
    Q_OBJECT
private slots:
    void scansTokens_data();
    void scansTokens();
    void decodesEscapes_data();
    void decodesEscapes();
    void bothReadersDecodeAlike_data();
    void bothReadersDecodeAlike();
    void stringsFileSkipsByteOrderMark();
};

void TestQuotedText::scansTokens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // tokens separated by "|"

    QTest::newRow("strings line") << QByteArray("\"key\" = \"value\";\n") << "Q:key|S:=|Q:value|S:;";
    QTest::newRow("plist dict") << QByteArray("{ NSExecutable = Ink; NSIcon = \"Ink.png\"; }")
                                << "S:{|B:NSExecutable|S:=|B:Ink|S:;|B:NSIcon|S:=|Q:Ink.png|S:;|S:}";
    // The punctuation up to the comma belongs to one bare word; the comma ends it and becomes a
    // symbol of its own.
    QTest::newRow("bare word punctuation") << QByteArray("a_b$c+d/e:f.g-h,i") << "B:a_b$c+d/e:f.g-h|S:,|B:i";
    QTest::newRow("line comments") << QByteArray("// head\n\"a\" // tail \"b\"\n= x // end") << "Q:a|S:=|B:x";
    QTest::newRow("block comments") << QByteArray("/* one */\"a\"/* two\n lines */=/**/\"b\"") << "Q:a|S:=|Q:b";
    QTest::newRow("comment marks inside quotes") << QByteArray("\"http://x /* y */\"") << "Q:http://x /* y */";
    // An unclosed comment swallows the rest of the text and then simply ends. An unclosed string,
    // in the next row, is reported with the text read so far.
    QTest::newRow("unclosed block comment") << QByteArray("a /* b = c;") << "B:a";
    QTest::newRow("unterminated string") << QByteArray("k = \"open") << "B:k|S:=|U:open";
    // The scanner sees "ab\" here: the escaped quote is content, so nothing closes the string and
    // its text is ab followed by a quote.
    QTest::newRow("quote after backslash at the end") << QByteArray("\"ab\\\"") << "U:ab\"";
    // Data in angle brackets is not decoded at this level: 0fbd is a bare word between two
    // symbols.
    QTest::newRow("array and data") << QByteArray("( a, \"b c\" ) <0fbd>") << "S:(|B:a|S:,|Q:b c|S:)|S:<|B:0fbd|S:>";
    QTest::newRow("white space of every kind") << QByteArray("\t\r\n\v\fa") << "B:a";
    QTest::newRow("empty") << QByteArray("  /* */ // x") << "";
}

void TestQuotedText::scansTokens()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(tokens(text), split(expected));
}

void TestQuotedText::decodesEscapes_data()
{
    // Each backslash is doubled for C++, so "\\n" reaches the scanner as a backslash and the
    // letter n.
    QTest::addColumn<QByteArray>("quoted"); // between the quotes
    QTest::addColumn<QByteArray>("decoded");

    QTest::newRow("newline, tab, return") << QByteArray("a\\nb\\tc\\rd") << QByteArray("a\nb\tc\rd");
    QTest::newRow("other C letters") << QByteArray("\\a\\b\\f\\v") << QByteArray("\a\b\f\v");
    QTest::newRow("quote and backslash") << QByteArray("\\\"x\\\\y") << QByteArray("\"x\\y");
    // Octal 101 is 64 + 1 = 65, the letter A; octal 60 is 48, the digit 0, so two digits are
    // enough.
    QTest::newRow("octal") << QByteArray("\\101\\60") << QByteArray("A0");
    // An octal escape yields one raw byte, not a character: 303 is 0xC3 and 251 is 0xA9, which
    // only together form the UTF-8 for é.
    QTest::newRow("octal bytes of UTF-8") << QByteArray("caf\\303\\251") << QByteArray("caf\xC3\xA9");
    QTest::newRow("octal stops after three digits") << QByteArray("\\1011") << QByteArray("A1");
    // The expected literal is in two pieces because C++ would read "\x018" as a single hex escape.
    QTest::newRow("octal stops at a non-octal digit") << QByteArray("\\18")
                                                      << QByteArray("\x01"
                                                                    "8");
    // Unlike octal, the number is a code point and is written out as UTF-8; hex digits of either
    // case count.
    QTest::newRow("unicode") << QByteArray("\\U00e9\\U20AC") << QByteArray("\xC3\xA9\xE2\x82\xAC");
    QTest::newRow("unicode of fewer digits") << QByteArray("\\U41!") << QByteArray("A!");
    QTest::newRow("unicode stops after four digits") << QByteArray("\\U00410") << QByteArray("A0");
    // The two halves combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, written as one four-byte
    // character.
    QTest::newRow("surrogate pair") << QByteArray("\\UD83D\\UDE00") << QByteArray("\xF0\x9F\x98\x80");
    // Half a pair becomes U+FFFD, the replacement character, and the letter after it is kept.
    QTest::newRow("lone surrogate") << QByteArray("\\UD83Dx") << QByteArray("\xEF\xBF\xBDx");
    QTest::newRow("U without digits") << QByteArray("\\Uzz") << QByteArray("Uzz");
    QTest::newRow("unknown escape is the letter") << QByteArray("\\q\\'") << QByteArray("q'");
    QTest::newRow("raw UTF-8 kept") << QByteArray("\xC3\xA9\xE2\x82\xAC") << QByteArray("\xC3\xA9\xE2\x82\xAC");
}

void TestQuotedText::decodesEscapes()
{
    QFETCH(QByteArray, quoted);
    QFETCH(QByteArray, decoded);
    const std::string text = "\"" + quoted.toStdString() + "\"";
    quotedtext::Scanner scan(text);
    const quotedtext::Token t = scan.next();
    QCOMPARE(int(t.kind), int(quotedtext::Kind::Quoted));
    // Compared as bytes, since a conversion to QString would replace invalid UTF-8 and could hide
    // a wrong byte.
    QCOMPARE(QByteArray::fromStdString(t.text), decoded);
    // The end must follow at once, which shows that the string closed at its last quote and not at
    // an escaped one.
    QCOMPARE(int(scan.next().kind), int(quotedtext::Kind::End));
}

void TestQuotedText::bothReadersDecodeAlike_data()
{
    QTest::addColumn<QByteArray>("quoted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("octal") << QByteArray("caf\\303\\251") << QStringLiteral("caf\u00e9");
    QTest::newRow("unicode") << QByteArray("\\U20AC 5") << QStringLiteral("\u20ac 5");
    QTest::newRow("C escapes") << QByteArray("a\\tb\\n\\\"c\\\"\\\\") << QStringLiteral("a\tb\n\"c\"\\");
    QTest::newRow("comment marks") << QByteArray("x // y /* z */") << QStringLiteral("x // y /* z */");
}

void TestQuotedText::bothReadersDecodeAlike()
{
    QFETCH(QByteArray, quoted);
    QFETCH(QString, expected);
    const std::string value = "\"" + quoted.toStdString() + "\"";
    bkftest::TempDir dir;
    // Comments and a second entry surround the value, so the reader must also find its place again
    // after it.
    const std::string plist =
        dir.writeFile("Info-gnustep.plist", "/* a */ {\n  NSIcon = " + value + "; // b\n  NSExecutable = X;\n}\n");
    dir.writeFile("Resources/fr.lproj/Localizable.strings", "/* a */\n\"Name\" = " + value + "; // b\n");

    const auto values = bundle::readPropertyList(plist);
    // Checked first because at() throws when the key is absent.
    QVERIFY(values.count("NSIcon"));
    QCOMPARE(QString::fromStdString(values.at("NSIcon")), expected);
    QCOMPARE(QString::fromStdString(values.at("NSExecutable")), QStringLiteral("X"));

    seams::setBundleResourcesFolder(dir.file("Resources"));
    seams::setLanguage("fr");
    const std::string localised = System::_GetLocalizedString("Name", "none").bytes();
    // Both settings are restored before the comparison: a failing QCOMPARE returns at once and
    // would leave them set for the next row.
    seams::setLanguage(std::nullopt);
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    QCOMPARE(QString::fromStdString(localised), expected);
}

void TestQuotedText::stringsFileSkipsByteOrderMark()
{
    bkftest::TempDir dir;
    // The first key stands directly after the mark, so it is the entry that would suffer if the
    // mark were not skipped. The last entry has no semicolon and must still be read.
    dir.writeFile("Resources/fr.lproj/Localizable.strings", "\xEF\xBB\xBF\"Name\" = \"Un\";\n\"Two\" = \"Deux\"");
    seams::setBundleResourcesFolder(dir.file("Resources"));
    seams::setLanguage("fr");
    const std::string first = System::_GetLocalizedString("Name", "none").bytes();
    const std::string second = System::_GetLocalizedString("Two", "none").bytes();
    seams::setLanguage(std::nullopt);
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    QCOMPARE(QString::fromStdString(first), QStringLiteral("Un"));
    QCOMPARE(QString::fromStdString(second), QStringLiteral("Deux"));
}

QTEST_MAIN(TestQuotedText)
#include "test_quotedtext.moc"
