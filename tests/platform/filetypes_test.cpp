/*
 * Tests the file type table and matching. _Initialize() may be called repeatedly and builds five
 * types in a fixed order, each with a name, Mac type and creator. fileMatches() tells whether a
 * file is of a named type by its Mac codes or its extension. firstMatch() picks the first matching
 * name from a list.
 */
#include "platform/MacFileInfo.h"
#include "platform/FileTypes.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(FileTypes, TheFiveTypesInOrder)
{
    platform::FileTypes::_Initialize();
    platform::FileTypes::_Initialize(); // a second call adds nothing
    const auto &types = platform::FileTypes::all();
    ASSERT_EQ(types.size(), 5u);
    const char *names[] = {"Text/Any", "TSLN/NOTEDATA", "pref/tsln", "vnt", "text/plain"};
    // vnt has no Mac type, so below card.vnt matches it by its extension alone.
    const char *macTypes[] = {"????", "TsND", "pref", "", "TEXT"};
    const char *creators[] = {"????", "TSLN", "TSLN", "TSLN", "TSLN"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(types[i].name, names[i]);
        EXPECT_EQ(types[i].macType, macTypes[i]);
        EXPECT_EQ(types[i].macCreator, creators[i]);
    }
    EXPECT_EQ(types[3].extensionList(), QStringList{".vnt"});
    EXPECT_EQ(types[4].extensionList().size(), 17);
}

TEST(FileTypes, MatchingFiles)
{
    platform::FileTypes::_Initialize();
    const QString dir = testenv::home() + "/files/";
    testenv::writeFile(dir + "12", "note body");
    ASSERT_TRUE(platform::writeMacCodes(dir + "12", "TsND", "TSLN"));
    testenv::writeFile(dir + "13", "note body"); // same content, no codes
    testenv::writeFile(dir + "card.vnt", "BEGIN:VNOTE");
    ASSERT_TRUE(platform::writeMacCodes(dir + "card.vnt", "TEXT", "ttxt"));
    testenv::writeFile(dir + "readme.TXT", "text");
    testenv::writeFile(dir + "old prefs", "x");
    ASSERT_TRUE(platform::writeMacCodes(dir + "old prefs", "pref", "TSLN"));
    testenv::writeFile(dir + "wrong creator", "x");
    // Right Mac type with another creator: TSLN/NOTEDATA refuses it, so both codes must match.
    ASSERT_TRUE(platform::writeMacCodes(dir + "wrong creator", "TsND", "ABCD"));

    struct Case { const char *type; const char *file; bool matches; };
    const Case cases[] = {
        {"TSLN/NOTEDATA", "12", true},
        {"tsln/notedata", "12", true}, // names compared ignoring case
        {"TSLN/NOTEDATA", "13", false},
        {"TSLN/NOTEDATA", "wrong creator", false},
        {"vnt", "card.vnt", true},     // by extension, whatever its Mac type
        {"text/plain", "card.vnt", true},
        {"vnt", "12", false},
        {"text/plain", "readme.TXT", true},
        {"text/plain", "13", false},
        {"pref/tsln", "old prefs", true},
        {"Text/Any", "13", true},
        {"Text/Any", "12", true},
        {"TEXT/ANY", "card.vnt", true},
        {"no/such", "12", false},
    };
    // Text/Any matches 13, which has no codes, as well as files that carry codes.
    for (const Case &c : cases)
        EXPECT_EQ(platform::FileTypes::fileMatches(c.type, dir + c.file), c.matches) << c.type << " / " << c.file;

    // firstMatch takes a ';'-separated list and returns the first name the file matches. 12
    // carries TsND/TSLN and stops at the first name, while 13 has no codes and falls through to
    // Text/Any.
    EXPECT_EQ(platform::FileTypes::firstMatch("TSLN/NOTEDATA;Text/Any", dir + "12"), "TSLN/NOTEDATA");
    EXPECT_EQ(platform::FileTypes::firstMatch("TSLN/NOTEDATA;Text/Any", dir + "13"), "Text/Any");
}
