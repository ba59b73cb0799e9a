// What a connection string may show of itself, and the wide text the ODBC calls take.
#include <gtest/gtest.h>

#include "platform/database.h"
#include "platform/utf16_text.h"

#include <string>
#include <vector>

// What a driver might echo, the connection string and its passwords alone, with them hidden.
std::string Echoed(const std::string& connection, const std::string& password) {
  const std::vector<std::string> secrets = ConnectionSecrets(connection);
  return WithoutSecrets("bad login (" + connection + "): " + password, secrets);
}

TEST(ConnectionSecrets, NoPasswordIsShownHoweverWritten) {
  EXPECT_EQ(Echoed("DSN=line1;UID=station;PWD=s3cret", "s3cret"),
            "bad login (DSN=line1;UID=station;PWD=***): ***");
  EXPECT_EQ(Echoed("Password = {a;b}}c};Server=db1", "a;b}c"),
            "bad login (Password = {***};Server=db1): ***");
  EXPECT_EQ(Echoed("Driver={PostgreSQL Unicode};pqopt={host=db1 user=u password=hunter2 "
                   "sslmode=require}",
                   "hunter2"),
            "bad login (Driver={PostgreSQL Unicode};pqopt={host=db1 user=u password=***): ***");
  EXPECT_EQ(Echoed("pqopt={password = 'it\\'s x'}", "it's x"),
            "bad login (pqopt={password = ***): ***");
  EXPECT_EQ(Echoed("Server=postgresql://u:p%40ss@db1/q", "p@ss"),
            "bad login (Server=postgresql://u:***@db1/q): ***");
  // Over-long rather than short: a value may end at a blank inside braces.
  EXPECT_EQ(Echoed("pAsSwOrD=x1;PWD  =  y2 ", "x1 y2"),
            "bad login (pAsSwOrD=***  =  *** ): *** ***");
  EXPECT_EQ(Echoed("DSN=line1", "-"), "bad login (DSN=line1): -");
}

TEST(ConnectionServer, NamesTheDsnOrTheServerAndDatabaseElseTheEnvironment) {
  EXPECT_EQ(ConnectionServer("DSN=line1;PWD=x"), "DSN line1");
  EXPECT_EQ(ConnectionServer("Driver={PostgreSQL Unicode};Server=db1;Port=5433;Database=q;PWD=x"),
            "q on db1:5433");
  EXPECT_EQ(ConnectionServer("Servername=db2;Database=q"), "q on db2");
  EXPECT_EQ(ConnectionServer("Driver={MariaDB Unicode};Socket=/run/db.sock;UID=u"), "/run/db.sock");
  EXPECT_EQ(ConnectionServer("Driver=x;PWD=secret"), "the connection string in QNT5200_RECORD");
  EXPECT_EQ(ConnectionServer("Driver={PostgreSQL Unicode};pqopt={host=db1 password=hunter2}"),
            "the connection string in QNT5200_RECORD");
  // A password that is also the server's name is still hidden.
  EXPECT_EQ(ConnectionServer("Server=db1;PWD=db1"), "***");
}

TEST(Utf16Text, KeepsEveryCharacterAndReplacesWhatIsNoUtf8) {
  const std::string text = "a\xC3\xBC\xE4\xB8\xAD\xF0\x9D\x84\x9E";  // a, u-umlaut, CJK, G clef
  EXPECT_EQ(Utf16Of(text), (std::u16string{u'a', 0x00FC, 0x4E2D, 0xD834, 0xDD1E}));
  EXPECT_EQ(Utf8Of(Utf16Of(text)), text);
  EXPECT_EQ(Utf8Of(Utf16Of("\xFF"
                           "a\xC3")),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf8Of(std::u16string{0xD800, u'b'}),
            "\xEF\xBF\xBD"
            "b");
}
