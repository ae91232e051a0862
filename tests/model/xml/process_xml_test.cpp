/*
 * Checks the XML reader and writer from both ends: the exact bytes a save produces, and the values
 * read from good, hand-edited, incomplete and broken files. A save runs from StartXMLSave through
 * the node and value calls to EndXMLSave, and the target changes only at that last step. Reading
 * runs from OpenXMLFile through a search to SetActiveElement, after which values are looked up
 * among that element's children. The later tests make saves fail, stop or overlap and then look at
 * both the old file and the folder's contents.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "model/xml/ProcessXML.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::writeFileBytes;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator gives no particular order, so the names are sorted to compare with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

struct ProcessXMLTest : test::TempHomeTest {
  fs::path file(const std::string& name) const { return temp_.root() / name; }

  // Writes a one-element file holding the given children as raw text, opens it and activates the element.
  void openElement(ProcessXML& xml, const std::string& children) {
    // The children are not escaped, so a test can supply values that the writer itself would not
    // produce. A failed ASSERT leaves only this helper, not the test that called it.
    const fs::path path = file("in.xml");
    writeFileBytes(path,
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Root>\n" + children + "</Root>\n");
    ASSERT_TRUE(xml.OpenXMLFile(path.string()));
    const auto roots = xml.FindNodesForPath(".//Root");
    ASSERT_EQ(roots.size(), 1u);
    xml.SetActiveElement(roots.front());
  }

  void writeSample(const fs::path& path, const std::string& name) {
    ProcessXML xml;
    ASSERT_TRUE(xml.StartXMLSave(path.string()));
    xml.OpenNode("Root");
    xml.SaveStringValue("sName", name);
    xml.CloseNode("Root");
    ASSERT_TRUE(xml.EndXMLSave());
  }

  // Failures come back as texts in angle brackets, so a comparison in a test shows which step went
  // wrong.
  std::string readSample(const fs::path& path) {
    ProcessXML xml;
    if (!xml.OpenXMLFile(path.string())) return "<unreadable>";
    const auto roots = xml.FindNodesForPath(".//Root");
    if (roots.empty()) return "<no root>";
    xml.SetActiveElement(roots.front());
    return xml.StringValue("sName");
  }
};

TEST_F(ProcessXMLTest, WritesTheExactFileForm) {
  const fs::path path = file("golden.xml");
  ProcessXML xml;
  ASSERT_TRUE(xml.StartXMLSave(path.string()));
  xml.OpenNode("ImageState");
  xml.OpenNode("SystemInfo");
  xml.SaveStringValue("sImageSizeName", "5x7 200 Vert");
  xml.SaveIntValue("iOutputImageDPI", 200);
  // The smallest 64-bit integer has no positive counterpart, so a writer that negated the number
  // before printing its digits would go wrong here.
  xml.SaveIntValue("iBig", std::numeric_limits<std::int64_t>::min());
  xml.SaveDoubleValue("dImageSliderScale", 0.1);
  // Doubles are written with six decimals, so anything this small is stored as 0.000000 and its
  // value is lost.
  xml.SaveDoubleValue("dTiny", 0.0000001);
  xml.SaveDoubleValue("dNegative", -2.5);
  xml.SaveBoolValue("bUseBlueLogic", true);
  xml.SaveBoolValue("bShowAlpha", false);
  xml.SaveStringValue("sSilhouetteFileName", "/home/my pics/a.b/c_d.png");
  xml.CloseNode("SystemInfo");
  xml.OpenNode("Empty");
  xml.CloseNode("Empty");
  xml.CloseNode("ImageState");
  ASSERT_TRUE(xml.EndXMLSave());

  EXPECT_EQ(readFileBytes(path),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<ImageState>\n"
            "    <SystemInfo>\n"
            "        <sImageSizeName>5x7 200 Vert</sImageSizeName>\n"
            "        <iOutputImageDPI>200</iOutputImageDPI>\n"
            "        <iBig>-9223372036854775808</iBig>\n"
            "        <dImageSliderScale>0.100000</dImageSliderScale>\n"
            "        <dTiny>0.000000</dTiny>\n"
            "        <dNegative>-2.500000</dNegative>\n"
            "        <bUseBlueLogic>1</bUseBlueLogic>\n"
            "        <bShowAlpha>0</bShowAlpha>\n"
            "        <sSilhouetteFileName>/home/my pics/a.b/c#095d.png</sSilhouetteFileName>\n"
            "    </SystemInfo>\n"
            "    <Empty>\n"
            "    </Empty>\n"
            "</ImageState>\n");
  // data, home and support were there before the save. The list would show a temporary file left
  // behind by it.
  EXPECT_EQ(namesIn(path.parent_path()),
            (std::vector<std::string>{"data", path.filename().string(), "home", "support"}));
}

TEST_F(ProcessXMLTest, EscapesEveryByteOutsideTheLiteralSetAndReadsItBack) {
  // The escaped text may have at most 9999 bytes. After 9991 letters the two escapes of four bytes
  // end exactly at 9999; after 9996 letters even the first would reach 10000, so neither is
  // written. In the same way 2499 underscores take 9996 bytes and the next one no longer fits.
  const std::string a9991(9991, 'a'), a9996(9996, 'a');
  struct Case {
    std::string text, escaped, readBack;
  } cases[] = {
      {"/home/my pics/a.b/c_d.jpg", "/home/my pics/a.b/c#095d.jpg", "/home/my pics/a.b/c_d.jpg"},
      {"#", "#035", "#"},
      {"line\nbreak", "line#010break", "line\nbreak"},
      {"caf\xC3\xA9", "caf#195#169", "caf\xC3\xA9"},
      // A Linux file name need not be UTF-8: its bytes come back as they were.
      {"/pics/caf\xE9/\xFF\xC3.jpg", "/pics/caf#233/#255#195.jpg", "/pics/caf\xE9/\xFF\xC3.jpg"},
      {"<&>\"'", "#060#038#062#034#039", "<&>\"'"},
      {"", "", ""},
      {std::string(10000, 'x'), std::string(9999, 'x'), std::string(9999, 'x')},
      {std::string(3000, '_'), repeat("#095", 2499), std::string(2499, '_')},
      // A character whose escape does not fit is dropped whole, never cut in half.
      {a9991 + "\xC3\xA9", a9991 + "#195#169", a9991 + "\xC3\xA9"},
      {a9996 + "\xC3\xA9", a9996, a9996},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped.substr(0, 40));
    // The limit applies to the escaped form, so the text read back can be much shorter than the
    // original: 3000 underscores come back as 2499.
    EXPECT_EQ(escapeXmlValue(c.text), c.escaped);
    const fs::path path = file("escape.xml");
    writeSample(path, c.text);
    EXPECT_EQ(readSample(path), c.readBack);
  }
}

TEST_F(ProcessXMLTest, DecodesHandEditedValues) {
  const std::string home = temp_.home().string();
  // A value that starts with a slash is tidied as a path: in /a/./b//../c~ the dot goes, b and the
  // two dots cancel, and /a/c~ remains. A tilde counts as the home folder only at the start, and
  // text that does not begin with a slash keeps its dots.
  struct Case {
    std::string text, value;
  } cases[] = {
      {"a#b", "a"},            // "#" without digits ends the value
      {"ab#1", "ab\x01"},      // a "#" in the last bytes stops at the end
      {"x#12", "x\x0c"},       // leading digits only
      {"#000tail", ""},        // byte 0 ends the value
      {"caf#233", "caf\xE9"},  // not UTF-8: the byte itself
      {"caf\xE9", "caf\xE9"},  // a raw byte of a hand-edited file
      {"#999x", ""},           // no byte
      {"~/pics/a.jpg", home + "/pics/a.jpg"},
      {"/a/./b//../c~", "/a/c~"},
      {"Hello ~ there", "Hello ~ there"},
      {"plain/../path", "plain/../path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unescapeXmlValue(c.text), c.value);
  }
  // Reading has its own limit: an overlong value is cut, not rejected.
  EXPECT_EQ(unescapeXmlValue(std::string(12000, 'q')).size(), ProcessXML::kMaxValueBytes);
}

TEST_F(ProcessXMLTest, FlagsFollowTheFileRule) {
  // Besides words, a number counts by its leading digits after any spaces: "  007" is 7 and true,
  // while "  0 1" stops after the 0 and is false. A minus sign is not a digit, so -1 is false
  // although it is not zero.
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"YES", true}, {"yes", true},    {"Y", true},   {"true", true}, {"T", true},     {"1", true},
               {"9", true},   {"  007", true},  {"0", false},  {"000", false}, {"", false},     {"NO", false},
               {"no", false}, {"false", false}, {" x", false}, {"-1", false},  {"  0 1", false}};
  for (const Case& c : cases) EXPECT_EQ(parseXmlFlag(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(ProcessXMLTest, NumbersParseAsTheirLeadingDecimal) {
  ProcessXML xml;
  // Parsing stops at the first character that does not fit, so 12abc gives 12 and abc gives 0.
  // IntValue keeps 99999999999, which needs more than 32 bits. A double that overflows, like
  // 1e999, or is not a number reads as 0 and never as infinity or NaN.
  openElement(xml,
              "<a> 42</a><b>-7</b><c>12abc</c><d>abc</d><e>99999999999</e><f>+5</f>"
              "<g>0.100000</g><h>1e999</h><i>nan</i><j>-2.5x</j><k>3</k>");
  EXPECT_EQ(xml.IntValue("a"), 42);
  EXPECT_EQ(xml.IntValue("b"), -7);
  EXPECT_EQ(xml.IntValue("c"), 12);
  EXPECT_EQ(xml.IntValue("d"), 0);
  EXPECT_EQ(xml.IntValue("e"), 99999999999);
  EXPECT_EQ(xml.IntValue("f"), 5);
  EXPECT_DOUBLE_EQ(xml.DoubleValue("g"), 0.1);
  EXPECT_EQ(xml.DoubleValue("h"), 0.0);
  EXPECT_EQ(xml.DoubleValue("i"), 0.0);
  EXPECT_DOUBLE_EQ(xml.DoubleValue("j"), -2.5);
  EXPECT_DOUBLE_EQ(xml.DoubleValue("k"), 3.0);
}

TEST_F(ProcessXMLTest, MissingChildrenReadAsEmptyZeroAndNo) {
  ProcessXML xml;
  // One child is present, so the lookups below miss by name and not because the element is empty.
  openElement(xml, "<present>7</present>");
  EXPECT_EQ(xml.StringValue("absent"), "");
  EXPECT_EQ(xml.IntValue("absent"), 0);
  EXPECT_EQ(xml.DoubleValue("absent"), 0.0);
  EXPECT_FALSE(xml.BoolValue("absent"));
  EXPECT_TRUE(xml.FindNodesForName("absent").empty());
  EXPECT_TRUE(xml.FindNodesForPath(".//Nowhere").empty());
  // A malformed XPath gives an empty list like one without a match; callers need not expect an
  // exception.
  EXPECT_TRUE(xml.FindNodesForPath("((bad").empty());
}

TEST_F(ProcessXMLTest, TheLastOfDuplicateChildrenWins) {
  ProcessXML xml;
  // The value getters take the last child of a name, while FindNodesForName returns both.
  openElement(xml, "<sName>first</sName><iValue>1</iValue><sName>second</sName><iValue>2</iValue>");
  EXPECT_EQ(xml.StringValue("sName"), "second");
  EXPECT_EQ(xml.IntValue("iValue"), 2);
  EXPECT_EQ(xml.FindNodesForName("sName").size(), 2u);
}

TEST_F(ProcessXMLTest, UnreadableFilesAnswerNo) {
  ProcessXML xml;
  EXPECT_FALSE(xml.OpenXMLFile(""));
  EXPECT_FALSE(xml.OpenXMLFile(file("missing.xml").string()));
  // The closing Root tag is missing, so the file exists and can be read but is not well-formed.
  writeFileBytes(file("broken.xml"), "<Root><a>1</a>");
  EXPECT_FALSE(xml.OpenXMLFile(file("broken.xml").string()));
  // After a failed open nothing of the broken document can be found, although its Root start tag
  // was read.
  EXPECT_TRUE(xml.FindNodesForPath(".//Root").empty());
}

TEST_F(ProcessXMLTest, NumbersIgnoreTheLocale) {
  // Builds a German locale in the temporary folder; without the locale sources there is nothing to test.
  const fs::path locales = temp_.root() / "locales";
  fs::create_directories(locales);
  const std::string build =
      "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // The C library looks for locales in LOCPATH, so it has to be set before setlocale is called.
  setenv("LOCPATH", locales.c_str(), 1);
  if (std::system(build.c_str()) != 0 || !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale can be built here";
  }
  // Proves that the German decimal comma is really in force. Without it the rest would pass even
  // if the writer and reader followed the locale.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  EXPECT_STREQ(probe, "0,5");

  const fs::path path = file("locale.xml");
  ProcessXML writer;
  ASSERT_TRUE(writer.StartXMLSave(path.string()));
  writer.OpenNode("Root");
  writer.SaveDoubleValue("d", 0.1);
  writer.CloseNode("Root");
  ASSERT_TRUE(writer.EndXMLSave());
  ProcessXML reader;
  ASSERT_TRUE(reader.OpenXMLFile(path.string()));
  reader.SetActiveElement(reader.FindNodesForPath(".//Root").front());
  const double value = reader.DoubleValue("d");

  // Locale and environment belong to the whole process, so both are put back for the tests that
  // run after this one. The value was read before this, while the comma still applied.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_NE(readFileBytes(path).find("<d>0.100000</d>"), std::string::npos);
  EXPECT_DOUBLE_EQ(value, 0.1);
}

TEST_F(ProcessXMLTest, AnUnwritableFolderKeepsTheOldFile) {
  const fs::path readOnly = temp_.root() / "readonly";
  fs::create_directories(readOnly);
  // The old file has to be written while the folder still allows it; mode 0555 then forbids
  // creating anything there.
  writeSample(readOnly / "PLV14.xml", "old");
  chmod(readOnly.c_str(), 0555);
  // A "folder" that is a file fails even for root, who ignores permissions.
  const fs::path notAFolder = temp_.root() / "file";
  writeFileBytes(notAFolder, "a file");

  for (const fs::path& folder : {readOnly, notAFolder}) {
    SCOPED_TRACE(folder.string());
    // Root may write despite the mode, so for root this case proves nothing and is passed over.
    if (folder == readOnly && access(folder.c_str(), W_OK) == 0) continue;
    ProcessXML xml;
    // The calls after a failed start must do no harm, and EndXMLSave must still report failure. A
    // caller may thus run the whole sequence and check only the last result.
    EXPECT_FALSE(xml.StartXMLSave((folder / "PLV14.xml").string()));
    xml.OpenNode("Root");
    xml.SaveStringValue("sName", "new");
    xml.CloseNode("Root");
    EXPECT_FALSE(xml.EndXMLSave());
  }
  EXPECT_EQ(readSample(readOnly / "PLV14.xml"), "old");
  EXPECT_EQ(namesIn(readOnly), std::vector<std::string>{"PLV14.xml"});
  // Removing the folder's contents needs write permission on it, so the mode is restored for
  // whoever cleans up.
  chmod(readOnly.c_str(), 0755);
}

TEST_F(ProcessXMLTest, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  const fs::path target = temp_.root() / "taken";
  // A file cannot be renamed over a directory, so this makes exactly the last step fail. Starting
  // still succeeds, because the temporary file goes into the parent folder, which is writable.
  fs::create_directories(target / "child");
  ProcessXML xml;
  ASSERT_TRUE(xml.StartXMLSave(target.string()));
  xml.SaveIntValue("i", 1);
  EXPECT_FALSE(xml.EndXMLSave());
  EXPECT_TRUE(fs::is_directory(target / "child"));
  // Only the target has been added to the folder, so the temporary file is gone after the failure.
  EXPECT_EQ(namesIn(temp_.root()), (std::vector<std::string>{"data", "home", "support", "taken"}));
}

TEST_F(ProcessXMLTest, InterruptedAndInterleavedSavesLeaveAWholeFile) {
  const fs::path path = file("PLV14.xml");
  writeSample(path, "old");
  {
    // The save stops after the temporary file is written and before the rename.
    ProcessXML xml;
    // The object goes out of scope without EndXMLSave, so the target keeps its old content. The
    // list at the end of the test also shows that this abandoned save leaves no temporary file.
    ASSERT_TRUE(xml.StartXMLSave(path.string()));
    xml.OpenNode("Root");
    xml.SaveStringValue("sName", "new");
  }
  EXPECT_EQ(readSample(path), "old");

  // Two saves of one file that overlap: each writes its own temporary file, and the one renamed last
  // is the file, whole.
  ProcessXML first, second;
  ASSERT_TRUE(first.StartXMLSave(path.string()));
  ASSERT_TRUE(second.StartXMLSave(path.string()));
  // Both saves are written in full before either is finished, so a shared temporary file would mix
  // their contents.
  for (ProcessXML* xml : {&first, &second}) {
    xml->OpenNode("Root");
    xml->SaveStringValue("sName", xml == &first ? "first" : "second");
    xml->CloseNode("Root");
  }
  // The save started last is finished first. The file then changes once more when the other ends,
  // so the order of the EndXMLSave calls decides, not the order of the starts.
  ASSERT_TRUE(second.EndXMLSave());
  EXPECT_EQ(readSample(path), "second");
  ASSERT_TRUE(first.EndXMLSave());
  EXPECT_EQ(readSample(path), "first");
  EXPECT_EQ(namesIn(path.parent_path()), (std::vector<std::string>{"PLV14.xml", "data", "home", "support"}));
}

TEST_F(ProcessXMLTest, CreatesTheFileWithTheRequestedPermissions) {
  const fs::path path = file("private.xml");
  ProcessXML xml;
  // The second argument is the mode of the new file; 0600 allows reading and writing by the owner
  // alone. No element is written, and the save still succeeds.
  ASSERT_TRUE(xml.StartXMLSave(path.string(), 0600));
  ASSERT_TRUE(xml.EndXMLSave());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace plovik
