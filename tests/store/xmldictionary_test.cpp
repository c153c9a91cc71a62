// The property-list codec: the exact text it writes and the lenient reader.
#include "store/XMLDictionary.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <map>
#include <vector>

using namespace store;

namespace {

// The fixed prologue the writer emits: the XML declaration, the document type from kDocType and
// the plist start tag, each followed by a newline.
const QByteArray kHead = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + XMLDictionary::kDocType
                         + "\n<plist version=\"1.0\">\n";

// Wraps a dictionary body in the writer's exact framing. The body brings its own leading newline
// and tabs, and this adds the "\n</dict>" that closes it.
QByteArray doc(const QByteArray &dictBody)
{
    return kHead + "<dict>" + dictBody + "\n</dict>\n</plist>\n";
}

// Runs the fast reader on text; nullopt means the load failed, so a test can check both success
// and contents.
std::optional<PlistDict> load(const QByteArray &text)
{
    PlistDict d;
    if (!XMLDictionary::LoadXMLText(d, text))
        return std::nullopt;
    return d;
}

} // namespace

TEST(XMLDictionaryWrite, ExactTextOfASmallDictionary)
{
    // The output keeps insertion order, indents by one tab per nesting level and puts each key and
    // each value on its own line.
    const PlistDict d{{"KeepNotesSorted", "Name"}, {"ListBoxWidth", 165}, {"PlayAlarmSound", true}};
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>KeepNotesSorted</key>\n"
                                "\t<string>Name</string>\n"
                                "\t<key>ListBoxWidth</key>\n"
                                "\t<integer>165</integer>\n"
                                "\t<key>PlayAlarmSound</key>\n"
                                "\t<true/>\n"
                                "</dict>\n"
                                "</plist>\n";
    EXPECT_EQ(XMLDictionary::ExportXMLString(d), expected);
    // Pins the document type at 111 bytes, so any change to it shows up here as well as in the
    // full text above.
    EXPECT_EQ(QByteArray(XMLDictionary::kDocType).size(), 111);
}

TEST(XMLDictionaryWrite, LayoutOfEveryKind)
{
    PlistDict inner{{"a", false}};
    const PlistDict d{
        {"empty", PlistDict()},
        {"inner", inner},
        {"list", PlistArray{1, "two"}},
        {"blob", QByteArray(50, 'x')},
        {"none", PlistValue()},
        {"colour", PlistColor{0x123456}},
        {"s", QString()},
        {"r", 2.0},
        {"r2", 1234.5},
        {"neg", -7},
        {"when", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)},
    };
    // An empty dict writes its start and end tags on separate lines. Data is split into base64
    // lines of 45 input bytes, so 50 bytes give one line of 45 and one of 5. A nil value and a
    // colour both come out as <false/>. Reals always carry a decimal point (2.0), and dates are
    // written in UTC with a trailing Z.
    const QByteArray body = "\n\t<key>empty</key>\n\t<dict>\n\t</dict>"
                            "\n\t<key>inner</key>\n\t<dict>\n\t\t<key>a</key>\n\t\t<false/>\n\t</dict>"
                            "\n\t<key>list</key>\n\t<array>\n\t\t<integer>1</integer>\n\t\t<string>two</string>\n\t</array>"
                            "\n\t<key>blob</key>\n\t<data>\n\t"
                            + QByteArray(45, 'x').toBase64() + "\n\t" + QByteArray(5, 'x').toBase64()
                            + "\n\t</data>"
                              "\n\t<key>none</key>\n\t<false/>"
                              "\n\t<key>colour</key>\n\t<false/>"
                              "\n\t<key>s</key>\n\t<string></string>"
                              "\n\t<key>r</key>\n\t<real>2.0</real>"
                              "\n\t<key>r2</key>\n\t<real>1234.5</real>"
                              "\n\t<key>neg</key>\n\t<integer>-7</integer>"
                              "\n\t<key>when</key>\n\t<date>2024-01-02T03:04:05Z</date>";
    EXPECT_EQ(XMLDictionary::ExportXMLString(d), doc(body));
    // An empty dictionary still writes <dict> and </dict> on separate lines, never <dict/>.
    EXPECT_EQ(XMLDictionary::ExportXMLString(PlistDict()), kHead + "<dict>\n</dict>\n</plist>\n");
}

TEST(XMLDictionaryWrite, RealsKeepTheirValue)
{
    // Short values come out in their shortest form, not padded to full precision.
    EXPECT_EQ(XMLDictionary::formatReal(0.5), QByteArray("0.5"));
    EXPECT_EQ(XMLDictionary::formatReal(-3.25), QByteArray("-3.25"));
    // Values that need many digits or extreme exponents must survive export and reload exactly; on
    // failure the message shows the text formatReal produced.
    for (double v : {0.1 + 0.2, 1e-20, 1e300, -123456789.123456789, 1.0 / 3.0}) {
        const std::optional<PlistDict> back = load(XMLDictionary::ExportXMLString(PlistDict{{"v", v}}));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->value("v").toReal(), v) << XMLDictionary::formatReal(v).constData();
    }
}

TEST(XMLDictionaryRoundTrip, ApplicationKindsAndAwkwardText)
{
    // Covers the empty string, whitespace only, markup characters, each line-end form, text that
    // looks like a CDATA end, a comment or an entity, non-ASCII text with a surrogate pair, and a
    // lone newline.
    const QString awkward[] = {
        QString(), QStringLiteral("   "), QStringLiteral("a < b && c > d"), QStringLiteral("\tline1\nline2\r\nline3\r"),
        QStringLiteral("]]> <!-- --> &amp;"), QStringLiteral("Grüße 😀"), QStringLiteral("\n"),
    };
    PlistDict d;
    int i = 0;
    for (const QString &s : awkward)
        d.insert(QStringLiteral("s%1").arg(i++), s);
    // A key holding markup and a carriage return checks that keys are escaped like values.
    d.insert(QStringLiteral("key with <&> and\rCR"), 0);
    // -2147483648 is the smallest 32-bit integer, and 9007199254740993 is 2^53 + 1, which a double
    // cannot hold exactly, so integers must not pass through a double on either side.
    d.insert(QStringLiteral("min"), qint64(-2147483648LL));
    d.insert(QStringLiteral("big"), qint64(9007199254740993LL));
    d.insert(QStringLiteral("t"), true);
    d.insert(QStringLiteral("f"), false);
    // An empty array and an empty dict nested inside an array, next to a real.
    d.insert(QStringLiteral("nested"), PlistDict{{"list", PlistArray{PlistArray{}, PlistDict{}, 1.5}}});
    const std::optional<PlistDict> back = load(XMLDictionary::ExportXMLString(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    // Key order is checked on its own, apart from the equality above.
    EXPECT_EQ(back->keys(), d.keys());
}

TEST(XMLDictionaryRoundTrip, CharactersXmlCannotHoldAreLeftOutAndTheFileStillLoads)
{
    QString bad = QStringLiteral("a");
    // C0 control characters other than tab, newline and carriage return, plus U+FFFE and U+FFFF,
    // are not allowed in XML 1.0 text.
    for (char16_t c : {u'\x01', u'\x08', u'\x0B', u'\x1F', u'\xFFFE', u'\xFFFF'})
        bad += QChar(c);
    bad += QChar(0);
    bad += QStringLiteral("b");
    bad += QChar(0xD800); // a lone surrogate
    const std::optional<PlistDict> back = load(XMLDictionary::ExportXMLString(PlistDict{{bad, bad}}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1);
    // The disallowed characters vanish, leaving "ab", and the lone surrogate ends up as U+FFFD;
    // key and value are treated the same.
    const QString expected = QStringLiteral("ab") + QChar(0xFFFD);
    EXPECT_EQ(back->keyAt(0), expected);
    EXPECT_EQ(back->valueAt(0).toString(), expected);
}

TEST(XMLDictionaryRead, StrayLastCharacter)
{
    // chopped(1) drops the trailing newline, so base ends right at "</plist>".
    const QByteArray base = doc("\n\t<key>k</key>\n\t<string>v</string>").chopped(1);
    // One character after the end tag is tolerated: a NUL, a newline or one two-byte UTF-8
    // character. Two characters ("xy") make the load fail.
    EXPECT_TRUE(load(base + '\0'));
    EXPECT_TRUE(load(base + "\n"));
    EXPECT_TRUE(load(base));
    EXPECT_TRUE(load(base + "\xC3\xA9")); // one character of two bytes
    // The end tag is matched regardless of case, so the stray character is allowed after
    // "</PLIST>" too.
    const QByteArray upper = QByteArray(base).replace("<plist", "<PLIST").replace("</plist>", "</PLIST>");
    EXPECT_TRUE(load(upper + '\0')); // the end tag is found in any case
    EXPECT_FALSE(load(base + "xy"));
    // Empty input and a document that never closes both fail.
    EXPECT_FALSE(load(QByteArray()));
    EXPECT_FALSE(load("<plist><dict>"));
}

TEST(XMLDictionaryRead, RootVersionAndFirstElement)
{
    // Each case pairs a text with whether it must load. A missing version and versions up to 1.0
    // load while 1.1 does not; element names ignore case; the first element under the root must be
    // a dict, a comment before it is skipped and elements after it are ignored.
    struct Case
    {
        QByteArray text;
        bool loads;
    } cases[] = {
        {"<plist><dict/></plist>", true},
        {"<plist version=\"1\"><dict/></plist>", true},
        {"<plist version=\"1.0\"><dict/></plist>", true},
        {"<plist version=\"0.9\"><dict/></plist>", true},
        {"<plist version=\"1.1\"><dict/></plist>", false},
        {"<PLIST><Dict><KEY>a</KEY><True/></Dict></PLIST>", true},
        {"<plist> <!-- c --> </plist>", false},
        {"<plist><array/><dict/></plist>", false},
        {"<plist><!-- c --><dict/><array/></plist>", true},
        {"<other><dict/></other>", false},
        {"<plist><dict></plist>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bool(load(c.text)), c.loads) << c.text.constData();
    // A mixed-case <True/> reads as true, not merely as a successful load.
    EXPECT_TRUE(load("<PLIST><Dict><KEY>a</KEY><True/></Dict></PLIST>")->value("a").toBool());
}

TEST(XMLDictionaryRead, FailedLoadLeavesTheDictionaryAlone)
{
    PlistDict d{{"kept", 1}};
    // The trailing "xy" fails the load after a full dictionary was parsed, and the target must not
    // have taken x = 2 from it.
    EXPECT_FALSE(XMLDictionary::LoadXMLText(d, "<plist><dict><key>x</key><integer>2</integer></dict></plist>xy"));
    EXPECT_EQ(d, (PlistDict{{"kept", 1}}));
}

TEST(XMLDictionaryRead, KeysValuesAndMerging)
{
    // The text mixes orphans, repeated keys, odd integers, unknown and null elements, a colour,
    // markup inside a string and a key inside an array.
    const std::optional<PlistDict> d = load("<plist><dict>"
                                            "<string>orphan</string>"
                                            "<key>a</key><key>b</key><string>dropped</string>"
                                            "<key>s</key><string>one</string><key>s</key><string>two</string>"
                                            "<key>m</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer></dict>"
                                            "<key>m</key><dict><key>y</key><integer>3</integer><key>z</key><integer>4</integer></dict>"
                                            "<key>i1</key><integer>12abc</integer>"
                                            "<key>i2</key><integer>abc</integer>"
                                            "<key>i3</key><integer> 7.9e1</integer>"
                                            "<key>unknown</key><colour>1</colour>"
                                            "<key>n</key><null/>"
                                            "<key>c</key><color>FF8000</color>"
                                            "<key>mixed</key><string>a<b x=\"1\">in</b>c<e/></string>"
                                            "<key>big</key><integer>-9223372036854775807</integer>"
                                            "<key>arr</key><array><key>ignored</key><integer>1</integer><true/></array>"
                                            "</dict></plist>");
    ASSERT_TRUE(d);
    // A key followed by another key is dropped, and so is the second key together with the value
    // after it ("dropped" is never stored); the value before any key is ignored as well.
    EXPECT_FALSE(d->contains("a"));
    EXPECT_FALSE(d->contains("b"));
    // A repeated key takes its later value, while repeated dict values merge with later entries
    // winning: x = 1, y = 3, z = 4.
    EXPECT_EQ(d->value("s").toString(), QStringLiteral("two"));
    EXPECT_EQ(d->value("m"), PlistValue(PlistDict{{"x", 1}, {"y", 3}, {"z", 4}}));
    // Integers use their leading number: "12abc" gives 12, "abc" gives 0 and " 7.9e1" gives 79, so
    // leading space and exponent form are accepted.
    EXPECT_EQ(d->value("i1").toInteger(), 12);
    EXPECT_EQ(d->value("i2").toInteger(), 0);
    EXPECT_EQ(d->value("i3").toInteger(), 79);
    EXPECT_FALSE(d->contains("unknown")); // an unknown element stores nothing
    // <null/> stores a nil value under its key, unlike an unknown element, which stores nothing.
    EXPECT_TRUE(d->contains("n"));
    EXPECT_TRUE(d->value("n").isNil());
    EXPECT_EQ(d->value("c").toColor(), 0xFF8000u);
    // Markup inside a string is kept as its own text, tags and attributes included.
    EXPECT_EQ(d->value("mixed").toString(), QStringLiteral("a<b x=\"1\">in</b>c<e/>"));
    EXPECT_EQ(d->value("big").toInteger(), -9223372036854775807LL);
    // Inside an array a <key> element is skipped, so the array holds only 1 and true.
    EXPECT_EQ(d->value("arr"), PlistValue(PlistArray{1, true}));
    // Keys keep the place of their first insertion: s stays first though its value was replaced,
    // and the dropped or unknown keys are absent.
    EXPECT_EQ(d->keys(), (QList<QString>{"s", "m", "i1", "i2", "i3", "n", "c", "mixed", "big", "arr"}));
}

TEST(XMLDictionaryRead, NeverResolvesEntitiesFromOutside)
{
    // An external entity is neither fetched nor read from disk: it stands for
    // nothing.
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                            "<plist><dict><key>k</key><string>&x;</string></dict></plist>";
    const std::optional<PlistDict> d = load(text);
    ASSERT_TRUE(d);
    // The reference to the external entity yields an empty string, yet the load as a whole
    // succeeds.
    EXPECT_EQ(d->value("k").toString(), QString());
}

TEST(XMLDictionaryRead, InternalEntitiesExpandOnlyWithinACap)
{
    // Builds a document with an internal DTD subset holding the given declarations.
    const auto withEntity = [](const QByteArray &declarations, const QByteArray &body) {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [" + declarations + "]>\n<plist><dict>" + body
               + "</dict></plist>";
    };
    // Modest use still loads.
    const QByteArray modest = withEntity("<!ENTITY a \"" + QByteArray(100, 'a') + "\">",
                                         "<key>k</key><string>&a;&a;&a;</string>");
    const std::optional<PlistDict> d = load(modest);
    ASSERT_TRUE(d);
    // Three references to a 100-character entity give exactly 300 characters.
    EXPECT_EQ(d->value("k").toString(), QString(300, QLatin1Char('a')));

    // Nested ("billion laughs"): ten levels of ten references each.
    QByteArray nested = "<!ENTITY a \"aaaaaaaaaa\">";
    // Entities b to j each refer ten times to the one before, so j would expand to 10^10
    // characters.
    for (char c = 'b'; c <= 'j'; ++c)
        nested += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ";").repeated(10) + "\">";
    // Flat: a 4,000-character entity referenced 2,000 times, 8 MB from 10 KB;
    // each reference stays within the reader's own per-reference limit.
    const QByteArray wide = "<!ENTITY w \"" + QByteArray(4000, 'w') + "\">";
    // The same expansion is tried in element text, in an attribute value and inside <true>, whose
    // content is otherwise never used.
    const QByteArray bombs[] = {
        withEntity(nested, "<key>k</key><string>&j;</string>"),
        withEntity(wide, "<key>k</key><string>" + QByteArray("&w;").repeated(2000) + "</string>"),
        withEntity(wide, "<key>k</key><string x=\"" + QByteArray("&w;").repeated(2000) + "\"/>"),
        withEntity(wide, "<key>k</key><true>" + QByteArray("&w;").repeated(2000) + "</true>"),
    };
    for (const QByteArray &bomb : bombs) {
        // Each bomb is under 12000 bytes, so a refusal can only come from the expansion cap, not
        // from the input's size.
        ASSERT_LT(bomb.size(), 12000);
        PlistDict fast, general;
        // Both readers must refuse every bomb.
        EXPECT_FALSE(XMLDictionary::LoadXMLText(fast, bomb)) << bomb.left(200).constData();
        EXPECT_FALSE(XMLDictionary::LoadXMLTextGeneral(general, bomb)) << bomb.left(200).constData();
    }
}

TEST(XMLDictionaryRead, NestingDeeperThan512IsRefusedInsteadOfExhaustingTheStack)
{
    // Puts depth open tags and then depth close tags as the value of key a inside the top
    // dictionary.
    const auto nested = [](int depth, const char *open, const char *close) {
        return QByteArray("<plist><dict><key>a</key>") + QByteArray(open).repeated(depth)
               + QByteArray(close).repeated(depth) + "</dict></plist>";
    };
    for (bool general : {false, true}) {
        PlistDict d;
        const auto loadWith = [&](const QByteArray &text) {
            d = PlistDict();
            return general ? XMLDictionary::LoadXMLTextGeneral(d, text) : XMLDictionary::LoadXMLText(d, text);
        };
        // The boundary lies between 511 and 512 array levels below the top dictionary, the same
        // for both readers.
        EXPECT_TRUE(loadWith(nested(511, "<array>", "</array>")));
        EXPECT_FALSE(loadWith(nested(512, "<array>", "</array>")));
        // 300000 levels must be refused as well, without running out of stack first.
        EXPECT_FALSE(loadWith(nested(300000, "<array>", "</array>")));
        // Nested dicts count toward the same limit as arrays.
        EXPECT_FALSE(loadWith(nested(600, "<dict><key>k</key>", "</dict>")));
    }
}

TEST(XMLDictionaryRead, FastAndGeneralReadersAgree)
{
    // Covers character references, predefined entities, a real with no leading digit, a
    // single-quoted declaration with CRLF and CR line ends, "]]>" in text, a reference to a
    // control character, an unknown entity, base64 broken by whitespace and an empty array.
    const QByteArray texts[] = {
        doc("\n\t<key>a&#13;b</key>\n\t<string>x &amp; &lt;y&gt; &#x1F600; &quot;&apos;</string>"),
        doc("\n\t<key>n</key>\n\t<integer>-12</integer>\n\t<key>r</key>\n\t<real>.5</real>"),
        "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<plist version='1.0'><dict><key>k</key><string>a\r\nb\rc</string></dict></plist>",
        "<plist><dict><key>k</key><string>]]></string></dict></plist>",
        "<plist><dict><key>k</key><string>&#1;</string></dict></plist>",
        "<plist><dict><key>k</key><string>&unknown;</string></dict></plist>",
        "<plist><dict><key>k</key><data>AAEC\n\tAwQF</data><key>e</key><array/></dict></plist>",
    };
    for (const QByteArray &text : texts) {
        PlistDict fast, general;
        const bool a = XMLDictionary::LoadXMLText(fast, text);
        const bool b = XMLDictionary::LoadXMLTextGeneral(general, text);
        // Both readers must agree on success, and their results are compared through
        // ExportXMLString, so even odd input must give identical dictionaries.
        EXPECT_EQ(a, b) << text.constData();
        EXPECT_EQ(XMLDictionary::ExportXMLString(fast), XMLDictionary::ExportXMLString(general)) << text.constData();
    }
}

// The fast reader takes a text's bytes a word at a time: a character it must
// notice (an entity, a line end, "]]>", a control character, UTF-8 good or
// bad, a noncharacter) is noticed at any place in the word, before the end
// tag and after it.
TEST(XMLDictionaryRead, FastAndGeneralReadersAgreeWhereverAnAwkwardCharacterFalls)
{
    // "\xC3" on its own is an incomplete UTF-8 sequence, while "\xC3\xA9" is a complete one.
    const QByteArray awkward[] = {"&amp;", "\r", "\t", "]]>", "]", "\x01", "\x1F", "\xC3\xA9", "\xC3", "\xEF\xBF\xBE"};
    for (const QByteArray &c : awkward) {
        // Padding of 0 to 16 bytes before and 0 to 9 after moves the character through many
        // offsets relative to the reader's word.
        for (int before = 0; before <= 16; ++before) {
            for (int after = 0; after <= 9; ++after) {
                const QByteArray value = QByteArray(before, 'a') + c + QByteArray(after, 'b');
                // The second text puts the character between the string's end tag and the next
                // key, outside any value.
                for (const QByteArray &text : {doc("<key>k</key><string>" + value + "</string>"),
                                               doc("<key>k</key><string>" + QByteArray(before, 'a') + "</string>"
                                                   + c + "<key>z</key><string>z</string>")}) {
                    PlistDict fast, general;
                    const bool a = XMLDictionary::LoadXMLText(fast, text);
                    const bool b = XMLDictionary::LoadXMLTextGeneral(general, text);
                    // ASSERT stops at the first disagreement, and the text is shown in hex because
                    // it may hold control or invalid bytes.
                    ASSERT_EQ(a, b) << text.toHex().constData();
                    ASSERT_EQ(XMLDictionary::ExportXMLString(fast), XMLDictionary::ExportXMLString(general))
                        << text.toHex().constData();
                }
            }
        }
    }
}

TEST(PlistDictIndex, LargeDictionaryFindsEveryKeyInAnyOrder)
{
    // Past the size where the hashed index takes over, through several
    // growths of it; looked up in stored order, in a shuffled order and for
    // keys that are not there, with replacements keeping their place.
    PlistDict d;
    // A std::map built alongside serves as an independent record of the value each key should
    // have.
    std::map<QString, qint64> expected;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const QString key = QStringLiteral("NoteName%1").arg(i);
        d.insert(key, qint64(i));
        expected[key] = i;
    }
    // Every seventh key (0, 7, ..., 2996, 429 in all) is replaced by its negation.
    for (int i = 0; i < n; i += 7) {
        const QString key = QStringLiteral("NoteName%1").arg(i);
        d.insert(key, qint64(-i)); // replaced in place
        expected[key] = -i;
    }
    // Replacements do not add entries, so the size stays 3000.
    ASSERT_EQ(d.size(), n);
    // NoteName7 was replaced yet is still at index 7: a replacement keeps its place.
    EXPECT_EQ(d.keyAt(7), QStringLiteral("NoteName7"));
    for (int i = 0; i < n; ++i) // stored order
        ASSERT_EQ(d.value(d.keyAt(i)).toInteger(), expected[d.keyAt(i)]) << i;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = (i * 1103) % n; // a permutation, since 1103 and 3000 share no factor
    // Lookups go through a copy, so the copied dictionary's index must find every key too.
    const PlistDict copy = d;
    for (int i : order) {
        const QString key = QStringLiteral("NoteName%1").arg(i);
        const PlistValue *v = copy.find(key);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->toInteger(), expected[key]);
    }
    // One past the last key, a different case, the empty string and a leading zero must all miss:
    // lookup is exact and case-sensitive.
    for (const QString &missing : {QStringLiteral("NoteName3000"), QStringLiteral("notename1"), QString(),
                                   QStringLiteral("NoteName01")})
        EXPECT_FALSE(d.contains(missing)) << missing.toStdString();
    EXPECT_TRUE(d == copy);
}

namespace {

// The entries a flat scan passes on, written down one after another.
class EntryLog final : public XMLDictionary::FlatEntries
{
public:
    bool key(QByteArrayView utf8) override
    {
        // A null view is marked, so a null key and a non-null empty key log differently.
        log.push_back("key " + utf8.toByteArray() + (utf8.isNull() ? " (empty)" : ""));
        // Returning true lets the scan go on to the next entry.
        return true;
    }
    bool value(Kind kind, QByteArrayView utf8) override
    {
        // The kind is logged as its number, followed by the value's raw UTF-8.
        log.push_back("value " + QByteArray::number(int(kind)) + ' ' + utf8.toByteArray());
        return true;
    }
    std::vector<QByteArray> log;
};

} // namespace

TEST(XMLDictionaryRead, AFlatScanCutInTwoAtAnyPlaceGivesTheWholeScanOrGivesUp)
{
    // Cut before every "<" (and at a few other places): where both pieces
    // answer, the whole text scans and the two logs make up its log; at
    // every key of a plain text that follows a value, both pieces answer.
    const QByteArray texts[] = {
        doc("\n\t<key>a</key>\n\t<string>x &amp; y</string>\n\t<key>b</key>\n\t<integer>3</integer>"
            "\n\t<key>c</key><true/><key>d</key>\n\t<string/>\n\t<key>e</key>\n\t<real>1.5</real>"),
        doc("\n\t<key>lone</key>\n\t<key>a</key>\n\t<string>x</string>"),      // a key after a key
        doc("\n\t<string>loose</string>\n\t<key>a</key>\n\t<string>x</string>"), // a value without a key
        doc("\n\t<key>a</key>\n\t<string>x</string>\n\t<key>b</key>\n\t<key>c</key>\n\t<string>y</string>"),
        doc("\n\t<key>a</key>\n\t<array><string>x</string></array>\n\t<key>b</key>\n\t<string>y</string>"),
        doc("\n\t<key>a</key>\n\t<string><![CDATA[<key>b</key>]]></string>\n\t<key>c</key>\n\t<string>y</string>"),
        doc("\n\t<key>a</key>\n\t<string>x</string>\n\t<!-- <key>b</key> -->\n\t<key>c</key>\n\t<string>y</string>"),
        doc("\n\t<key>a</key>\n\t<string>x</string>").replace("version=\"1.0\">", "version=\"2.0\">"),
        "<plist><dict/></plist>",
        // Entries after the dictionary's end.
        "<plist><dict><key>a</key><string>x</string></dict>\n<key>b</key><string>y</string></dict></plist>",
        doc("\n\t<key>a</key>\n\t<string>x</string>").chopped(1) + 'x', // a stray last character
    };
    for (const QByteArray &text : texts) {
        EntryLog whole;
        const bool wholeScans = XMLDictionary::ScanFlatEntries(text, whole);
        bool anyCutAnswered = false;
        for (qsizetype cut = 1; cut < text.size(); ++cut) {
            // Computed before the skip below, so it reflects the cut actually tried.
            const bool atKey = text.mid(cut).startsWith("<key>");
            // Only cuts before '<' and at every seventh byte are tried, which also puts some cuts
            // inside tags and text.
            if (text[cut] != '<' && cut % 7 != 0)
                continue;
            EntryLog first, second;
            const bool a = XMLDictionary::ScanFlatEntriesPiece(text, 0, cut, first);
            const bool b = XMLDictionary::ScanFlatEntriesPiece(text, cut, text.size(), second);
            // When both pieces answer, the whole text must scan too, and the two logs joined must
            // equal its log.
            if (a && b) {
                anyCutAnswered = true;
                std::vector<QByteArray> joined = first.log;
                joined.insert(joined.end(), second.log.begin(), second.log.end());
                EXPECT_TRUE(wholeScans) << text.constData() << " cut at " << cut;
                EXPECT_EQ(joined, whole.log) << text.constData() << " cut at " << cut;
            }
            // A cut just before a key that follows a value must let both pieces answer; a cut
            // between two keys may give up, since the first key would lack its value.
            const bool afterValue = wholeScans && atKey && !text.left(cut).trimmed().endsWith("</key>");
            if (afterValue) {
                EXPECT_TRUE(a && b) << text.constData() << " cut at " << cut;
            }
        }
        // A plain text, cut between entries, answers somewhere.
        if (wholeScans && whole.log.size() > 2) {
            EXPECT_TRUE(anyCutAnswered) << text.constData();
        }
    }
    // Three pieces, and pieces that do not meet, or are empty.
    const QByteArray text = texts[0];
    // Cuts at "<key>b" and "<key>d" split the first text into three pieces.
    const qsizetype b = text.indexOf("<key>b"), d = text.indexOf("<key>d");
    EntryLog whole, p1, p2, p3;
    ASSERT_TRUE(XMLDictionary::ScanFlatEntries(text, whole));
    ASSERT_TRUE(XMLDictionary::ScanFlatEntriesPiece(text, 0, b, p1));
    ASSERT_TRUE(XMLDictionary::ScanFlatEntriesPiece(text, b, d, p2));
    ASSERT_TRUE(XMLDictionary::ScanFlatEntriesPiece(text, d, text.size(), p3));
    std::vector<QByteArray> joined = p1.log;
    joined.insert(joined.end(), p2.log.begin(), p2.log.end());
    joined.insert(joined.end(), p3.log.begin(), p3.log.end());
    EXPECT_EQ(joined, whole.log);
    EntryLog unused;
    // An empty piece, a piece whose end comes before its start and a piece starting one byte into
    // a tag all fail.
    EXPECT_FALSE(XMLDictionary::ScanFlatEntriesPiece(text, b, b, unused));
    EXPECT_FALSE(XMLDictionary::ScanFlatEntriesPiece(text, d, b, unused));
    EXPECT_FALSE(XMLDictionary::ScanFlatEntriesPiece(text, b + 1, d, unused)); // inside a tag
}
