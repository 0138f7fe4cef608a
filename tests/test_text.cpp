// Text operations of the platform, the shared texts and the localised lookup.

#include "support/TestSupport.h"

#include "shared/Globals.h"
#include "shared/gBrackenfoldGlobals1.h"
#include "shared/gBrackenfoldLanguageStrings.h"

#include <QTest>

using namespace platform;
namespace S = gBrackenfoldLanguageStrings;

// Makes the type usable in test data columns. Texts travel as std::string so that the comparisons
// see the exact bytes, with no conversion to QString in between.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<int>)

class TestText final : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void fieldWalks_data();
    void fieldWalks();
    void walkingFieldsCostsOnePass();
    void slicing();
    void comparisonIgnoresAsciiCaseOnly();
    void replaceAndTrim();
    void makeUtfKeepsBytes();
    void defaults_data();
    void defaults();
    void localisedLookup();
    void lookupIsFreshAtEveryCall();
    void cleanup();
};

// Runs after every test and data row. An empty optional removes the override, which differs from
// the empty string used in defaults(): that one is an override in itself and stands for no bundle.
void TestText::cleanup()
{
    seams::setBundleResourcesFolder(std::nullopt);
    seams::setLanguage(std::nullopt);
}

// Count is the number of fields in the whole text, while index picks the one to compare and starts
// at 1. An index outside 1 to count gives an empty field, not an error.
void TestText::fields_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<std::string>("field");

    QTest::newRow("mount line") << std::string("/dev/disk0s2 on / (hfs, local)") << std::string(" on ") << 2 << 2
                                << std::string("/ (hfs, local)");
    QTest::newRow("two separators") << std::string("a on b on c") << std::string(" on ") << 3 << 2 << std::string("b");
    QTest::newRow("none") << std::string("devfs") << std::string(" on ") << 1 << 2 << std::string();
    // Even an empty text has one field, which is empty.
    QTest::newRow("empty text") << std::string() << std::string("\n") << 1 << 1 << std::string();
    // A separator at the end opens one more, empty field: "a", "b" and "" make three.
    QTest::newRow("trailing separator") << std::string("a\nb\n") << std::string("\n") << 3 << 3 << std::string();
    // Splitting at each "(" gives "Disk ", "2) " and "msdos, local)", so the last field holds the
    // options even when the volume's name contains a bracket.
    QTest::newRow("last of several") << std::string("Disk (2) (msdos, local)") << std::string("(") << 3 << 3
                                     << std::string("msdos, local)");
    QTest::newRow("separator case") << std::string("x ON y") << std::string(" on ") << 2 << 2 << std::string("y");
    QTest::newRow("empty fields") << std::string("::a::") << std::string(":") << 5 << 3 << std::string("a");
    // The search resumes right after each match, which gives "a", ">b", "" and "c".
    QTest::newRow("empty field between long separators")
        << std::string("a<->>b<-><->c") << std::string("<->") << 4 << 3 << std::string("");
    QTest::newRow("index 0") << std::string("a,b") << std::string(",") << 2 << 0 << std::string();
    QTest::newRow("index past the end") << std::string("a,b") << std::string(",") << 2 << 3 << std::string();
    // Matches do not overlap: "aa" is found at the second byte, the search goes on behind it, and
    // "ay" remains.
    QTest::newRow("overlapping separator") << std::string("xaaay") << std::string("aa") << 2 << 2 << std::string("ay");
    // An empty separator matches nowhere, so the whole text is the single field.
    QTest::newRow("empty separator") << std::string("a,b") << std::string() << 1 << 1 << std::string("a,b");
}

void TestText::fields()
{
    QFETCH(std::string, text);
    QFETCH(std::string, separator);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(std::string, field);
    QCOMPARE(CountFields(String(text), String(separator)), count);
    QCOMPARE(NthField(String(text), String(separator), index).bytes(), field);
}

// The fields of a text by a plain split, to compare the platform's walks with.
static std::vector<std::string> splitFields(const std::string &text, const std::string &separator)
{
    // The separator must not be empty, as a match of length zero would leave begin where it is and
    // the loop would never end. The rows of fieldWalks_data keep to this.
    std::vector<std::string> out;
    std::size_t begin = 0;
    for (;;) {
        std::size_t at = std::string::npos;
        // The sum on the left avoids an unsigned subtraction, which would wrap round for a text
        // shorter than the separator.
        for (std::size_t i = begin; i + separator.size() <= text.size(); ++i) {
            if (TextEquals(std::string_view(text).substr(i, separator.size()), separator)) {
                at = i;
                break;
            }
        }
        // When the text ends with a separator, begin equals its size here. substr allows that and
        // gives the empty last field.
        out.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos)
            return out;
        begin = at + separator.size();
    }
}

void TestText::fieldWalks_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("separator");
    QTest::addColumn<std::vector<int>>("order");
    // Split at line ends this has five fields, the second and fifth being empty. The walks from 1
    // to 7 and from 6 down to 0 therefore leave the range at both ends.
    const std::string lines = "/dev/a on / (x)\n\ndevfs on /dev (y)\n/dev/b on /V (z)\n";
    // "::" gives six fields: "one ", " two ", "", "three", " FOUR " and "". With " ::" there are
    // four, since the third then runs on as "::three:: FOUR".
    const std::string text = "one :: two ::::three:: FOUR ::";
    QTest::newRow("forwards, past the end") << lines << std::string("\n") << std::vector<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("backwards") << lines << std::string("\n") << std::vector<int>{6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("jumps and repeats") << text << std::string("::") << std::vector<int>{3, 3, 1, 5, 2, 9, 4, 6, 1};
    QTest::newRow("past the end first") << text << std::string("::") << std::vector<int>{8, 2, 7, 6};
    QTest::newRow("long separator") << text << std::string(" ::") << std::vector<int>{1, 2, 3, 2, 4, 5};
}

void TestText::fieldWalks()
{
    QFETCH(std::string, text);
    QFETCH(std::string, separator);
    QFETCH(std::vector<int>, order);
    const std::vector<std::string> expected = splitFields(text, separator);
    // One text object walked in the order given, with the count asked in between and another
    // separator used on the same text now and then: every answer is the plain split's.
    const String t(text);
    for (const int i : order) {
        QCOMPARE(CountFields(t, String(separator)), static_cast<std::int64_t>(expected.size()));
        const std::string want = i >= 1 && i <= static_cast<int>(expected.size()) ? expected[i - 1] : std::string();
        QCOMPARE(NthField(t, String(separator), i).bytes(), want);
        // Uses another separator between two equal requests. The repeated check below shows that
        // this did not disturb the walk with the first separator.
        QCOMPARE(NthField(t, String(" "), 2).bytes(),
                 splitFields(text, " ").size() > 1 ? splitFields(text, " ")[1] : "");
        QCOMPARE(NthField(t, String(separator), i).bytes(), want);
    }
    // A copy and a text grown from it answer for their own bytes.
    String grown = t;
    QCOMPARE(NthField(grown, String(separator), 2).bytes(), expected.size() > 1 ? expected[1] : "");
    // Adds exactly one field, "tail". Fields were asked for just before, so a count or position
    // kept from the shorter text would give a wrong result here.
    grown += String(separator + "tail");
    QCOMPARE(CountFields(grown, String(separator)), static_cast<std::int64_t>(expected.size() + 1));
    QCOMPARE(NthField(grown, String(separator), static_cast<std::int64_t>(expected.size() + 1)).bytes(),
             std::string("tail"));
}

void TestText::walkingFieldsCostsOnePass()
{
    // The remount's loop over the output of "mount": the count asked before every line, then the
    // line. Over 20,000 lines the field search steps over each byte a few times, not once per line.
    std::string output;
    for (int i = 0; i < 20000; ++i)
        output += "/dev/disk" + std::to_string(i) + " on /Volumes/Disk " + std::to_string(i) + " (hfs, local)\n";
    const String text(output);
    // The counter is a running total, so only the difference across the loop is judged.
    const std::uint64_t before = seams::fieldBytesScanned();
    std::int64_t lines = 0;
    // The count is asked again in every round on purpose, as that is the cost being measured. The
    // text ends with a line end, so there are 20,001 fields, and the last, empty one adds nothing
    // to lines.
    for (std::int64_t i = 1; i <= CountFields(text, Chr(10)); ++i)
        lines += NthField(text, Chr(10), i).empty() ? 0 : 1;
    QCOMPARE(lines, 20000);
    const std::uint64_t scanned = seams::fieldBytesScanned() - before;
    // Scanning the text anew for every line would come to thousands of times its size, so a limit
    // of four times separates the two clearly without fixing an exact number.
    QVERIFY2(scanned <= 4 * output.size(),
             qPrintable(QStringLiteral("%1 bytes scanned over a text of %2").arg(scanned).arg(output.size())));
}

// Lengths outside the text are clamped: asking for too many bytes returns the whole text, and a
// negative length returns an empty one.
void TestText::slicing()
{
    const String t("Chess.app");
    QCOMPARE(RightB(t, 4).bytes(), std::string(".app"));
    QCOMPARE(RightB(String("pp"), 4).bytes(), std::string("pp"));
    QCOMPARE(LeftB(t, 5).bytes(), std::string("Chess"));
    QCOMPARE(LeftB(t, -2).bytes(), std::string());
    QCOMPARE(LeftB(t, 100).bytes(), t.bytes());
    // Bytes, not characters: "é" is two bytes.
    const String e("\xC3\xA9t\xC3\xA9");
    // Two bytes for each "é" and one for "t" make 5.
    QCOMPARE(LenB(e), 5);
    QCOMPARE(RightB(e, 2).bytes(), std::string("\xC3\xA9"));
    // Positions count from 1 and ASCII case is ignored, so the tag is found at the third byte. 0
    // is left to mean not found.
    QCOMPARE(InStr(String("a <key>X</key>"), String("<KEY>x</key>")), 3);
    QCOMPARE(InStr(String("abc"), String("z")), 0);
    QCOMPARE(Oct(0).bytes(), std::string("0"));
    QCOMPARE(Oct(8).bytes(), std::string("10"));
    // 255 is 3 × 64 + 7 × 8 + 7.
    QCOMPARE(Oct(255).bytes(), std::string("377"));
}

void TestText::comparisonIgnoresAsciiCaseOnly()
{
    QVERIFY(String("APPL") == String("appl"));
    QVERIFY(RightB(String("x.APP"), 4) == ".app");
    QVERIFY(!(String("\xC3\xA9") == String("\xC3\x89"))); // é and É differ: only ASCII letters fold
    QVERIFY(!(String("abc") == String("abcd")));
}

void TestText::replaceAndTrim()
{
    // The placeholder is matched without regard to ASCII case, and every occurrence is replaced,
    // not just the first.
    QCOMPARE(
        ReplaceAll(String("About #kApplication_Name and #KAPPLICATION_NAME"), String("#kApplication_Name"), String("X"))
            .bytes(),
        std::string("About X and X"));
    // An empty replacement deletes the match. The closing tag stays because its slash makes it a
    // different text.
    QCOMPARE(ReplaceAll(String("<string>1.0</string>"), String("<string>"), String()).bytes(),
             std::string("1.0</string>"));
    QCOMPARE(Trim(String("\t  1.0 \t")).bytes(), std::string("1.0"));
    QCOMPARE(Trim(String("\n1.0\n")).bytes(), std::string("\n1.0\n")); // spaces and tabs only
}

void TestText::makeUtfKeepsBytes()
{
    // 14 bytes are written out, and the length of 15 takes in the literal's terminating zero as
    // well, so a zero byte has to survive too. 0xFF never occurs in valid UTF-8, so any conversion
    // or repair would show.
    const std::string bytes("\xFF\xFE not UTF-8 \x80", 15);
    const String s = gBrackenfoldGlobals1::Str_MakeUTF(String(bytes));
    QCOMPARE(s.bytes(), bytes);
    QCOMPARE(s.encoding(), Encoding::UTF8);
}

using Accessor = String (*)();
// The rows hold the function and not its result, so that defaults() can call it again under each
// setting.
Q_DECLARE_METATYPE(Accessor)

void TestText::defaults_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<std::string>("expected");
    // Turns the text into std::string to match the column's type. Qt Test would store a plain
    // const char * as a QString.
    auto row = [](const char *name, Accessor a, const char *text) { QTest::newRow(name) << a << std::string(text); };
    row("kCaption_Cancel", S::kCaption_Cancel, "Cancel");
    row("kCaption_File", S::kCaption_File, "File");
    row("kCaption_Quit", S::kCaption_Quit, "Quit");
    row("kCaption_Close", S::kCaption_Close, "Close");
    row("kCaption_Save", S::kCaption_Save, "Save");
    row("kCaption_Cut", S::kCaption_Cut, "Cut");
    row("kCaption_Copy", S::kCaption_Copy, "Copy");
    row("kCaption_Paste", S::kCaption_Paste, "Paste");
    row("kCaption_Clear", S::kCaption_Clear, "Clear");
    row("kCaption_TotalSize", S::kCaption_TotalSize, "Total Size");
    row("kCaption_FreeSpace", S::kCaption_FreeSpace, "Free Space");
    row("kCaption_OK", S::kCaption_OK, "OK");
    row("kCaption_Edit", S::kCaption_Edit, "Edit");
    row("kText_BrackenfoldCopyright", S::kText_BrackenfoldCopyright,
        "\xC2\xA9 2007-2026 Brackenfold. All rights reserved.");
    row("kCaption_Undo", S::kCaption_Undo, "Undo");
    // The accessor hands back the placeholder as it stands. Putting the name in is left to the
    // caller, as with ReplaceAll in replaceAndTrim.
    row("kCaption_About", S::kCaption_About, "About #kApplication_Name");
    row("kCaption_GB", S::kCaption_GB, "GB");
    row("kCaption_MB", S::kCaption_MB, "MB");
    row("kCaption_KB", S::kCaption_KB, "KB");
    row("kCaption_Bytes", S::kCaption_Bytes, "Bytes");
    row("kCaption_DisableWebCheck", S::kCaption_DisableWebCheck, "Disable Web Check");
    row("kCaption_BrackenfoldURL", S::kCaption_BrackenfoldURL, "https://www.brackenfold.example/");
    row("kCaption_Launching", S::kCaption_Launching, "Launching");
    row("kCaption_Launch", S::kCaption_Launch, "Launch");
    row("kText_QuittingWillRestart", S::kText_QuittingWillRestart,
        "Quitting this application will close all other programs and restart your computer. Are you sure you wish "
        "to continue ?");
    row("kApplication_Name", Globals::kApplication_Name, "BKF Launcher");
}

void TestText::defaults()
{
    QFETCH(Accessor, accessor);
    QFETCH(std::string, expected);
    // The bundle's English run holds no localisation of its own, and no bundle at all gives the
    // defaults too.
    seams::setLanguage("en");
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    QCOMPARE(accessor().bytes(), expected);
    // The same accessor is asked again after the folder has changed, so this also shows that the
    // result does not depend on a bundle being there.
    seams::setBundleResourcesFolder(std::string());
    QCOMPARE(accessor().bytes(), expected);
    QCOMPARE(accessor().encoding(), Encoding::UTF8);
}

void TestText::localisedLookup()
{
    seams::setBundleResourcesFolder(bkftest::bundleResources());
    // A language with a region still finds the French texts.
    seams::setLanguage("fr_CA");
    QCOMPARE(S::kCaption_Launch().bytes(), std::string("Lancer"));
    QCOMPARE(S::kCaption_About().bytes(), std::string("\xC3\x80 propos de #kApplication_Name"));
    QCOMPARE(S::kCaption_OK().bytes(), std::string("OK")); // not in the French file: the default
    QCOMPARE(Globals::kApplication_Name().bytes(), std::string("BKF Launcher"));
}

void TestText::lookupIsFreshAtEveryCall()
{
    bkftest::TempDir dir;
    // The key is the module's name, a dot and the constant's name. It has to match the accessor's
    // own key, or the lookup falls back to the default.
    dir.writeFile("de.lproj/Localizable.strings", "\"gBrackenfoldLanguageStrings.kCaption_OK\" = \"Gut\";\n");
    seams::setBundleResourcesFolder(dir.path());
    seams::setLanguage("de");
    QCOMPARE(S::kCaption_OK().bytes(), std::string("Gut"));
    // Without this pause both versions of the file could carry the same modification time, and the
    // change might go unnoticed.
    QTest::qWait(20); // a new modification time
    dir.writeFile("de.lproj/Localizable.strings",
                  "/* comment */ \"gBrackenfoldLanguageStrings.kCaption_OK\" = \"Jawohl \\\"ja\\\"\";\n");
    QCOMPARE(S::kCaption_OK().bytes(), std::string("Jawohl \"ja\""));
    // There is no Italian folder here, so the answer must be the built-in default and not the
    // German text that was read last.
    seams::setLanguage("it");
    QCOMPARE(S::kCaption_OK().bytes(), std::string("OK"));
}

QTEST_MAIN(TestText)
#include "test_text.moc"
