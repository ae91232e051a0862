/*
 * Checks that a table pairing element names with struct members can write a struct to XML and fill
 * it again. The sample struct mixes plain and Relaxed members, and both tests go through the same
 * table. One test compares the written bytes and then reads them back; the other reads a short
 * hand-written file to pin down what happens to absent and oversized values.
 */
#include <gtest/gtest.h>

#include "model/xml/FieldTable.h"
#include "support/Files.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

// The tests initialise this struct by position, so a new or moved member means changing both
// initialiser lists as well as the table.
struct Sample {
  int iCount = 0;
  std::int64_t lColor = 0;
  double dScale = 0;
  bool bShown = false;
  Relaxed<bool> bOldFlag = false;
  std::string sName;
  // Set by a panel while a pass reads them.
  Relaxed<int> iLevel = 0;
  Relaxed<double> dZoom = 0;
  Relaxed<bool> bLive = false;
};

// The order here is the order of the elements in the file, which the first test compares byte for
// byte.
constexpr Field<Sample> kSampleFields[] = {
    {"iCount", &Sample::iCount},
    {"lColor", &Sample::lColor},
    {"dScale", &Sample::dScale},
    {"bShown", &Sample::bShown},
    {"bOldFlag", FlagAsInt<Sample>{&Sample::bOldFlag}},
    {"sName", &Sample::sName},
    {"iLevel", &Sample::iLevel},
    {"dZoom", &Sample::dZoom},
    {"bLive", &Sample::bLive},
};

struct FieldTableTest : test::TempHomeTest {
  std::string path() const { return (temp_.root() / "sample.xml").string(); }

  bool load(Sample& into) {
    ProcessXML xml;
    if (!xml.OpenXMLFile(path())) return false;
    const auto nodes = xml.FindNodesForPath(".//Sample");
    if (nodes.empty()) return false;
    // Values are looked up among the children of the active element, so this has to come before
    // readFields.
    xml.SetActiveElement(nodes.front());
    readFields<Sample>(xml, into, kSampleFields);
    return true;
  }
};

TEST_F(FieldTableTest, WritesInTableOrderAndReadsEveryKindBack) {
  // 4294967296 is 2 to the power 32, one more than 32 bits can hold, so a narrowing step on the
  // way would show.
  const Sample original{-12, 4294967296, 0.25, true, true, "a_b", -3, 1.5, true};
  ProcessXML xml;
  ASSERT_TRUE(xml.StartXMLSave(path()));
  xml.OpenNode("Sample");
  writeFields<Sample>(xml, original, kSampleFields);
  xml.CloseNode("Sample");
  ASSERT_TRUE(xml.EndXMLSave());

  EXPECT_EQ(test::readFileBytes(path()),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<Sample>\n"
            "    <iCount>-12</iCount>\n"
            "    <lColor>4294967296</lColor>\n"
            "    <dScale>0.250000</dScale>\n"
            "    <bShown>1</bShown>\n"
            "    <bOldFlag>1</bOldFlag>\n"
            "    <sName>a#095b</sName>\n"
            "    <iLevel>-3</iLevel>\n"
            "    <dZoom>1.500000</dZoom>\n"
            "    <bLive>1</bLive>\n"
            "</Sample>\n");
  Sample loaded;
  ASSERT_TRUE(load(loaded));
  EXPECT_EQ(loaded.iCount, -12);
  EXPECT_EQ(loaded.lColor, 4294967296);
  EXPECT_EQ(loaded.dScale, 0.25);
  EXPECT_TRUE(loaded.bShown);
  EXPECT_TRUE(loaded.bOldFlag);
  EXPECT_EQ(loaded.sName, "a_b");
  EXPECT_EQ(loaded.iLevel, -3);
  EXPECT_EQ(loaded.dZoom, 1.5);
  EXPECT_TRUE(loaded.bLive);
}

TEST_F(FieldTableTest, MissingValuesReplaceFieldsAndWideIntegersClamp) {
  // -1 tells the two kinds of flag apart: parseXmlFlag takes it as false, while a FlagAsInt field
  // counts it as true.
  test::writeFileBytes(path(), "<Sample><iCount>99999999999</iCount><bOldFlag>-1</bOldFlag></Sample>");
  // Each member starts with a value that differs from the expected result, so a field the reader
  // skipped would fail its check.
  Sample loaded{5, 6, 7.0, true, false, "kept?", 8, 9.0, true};
  ASSERT_TRUE(load(loaded));
  EXPECT_EQ(loaded.iCount, std::numeric_limits<int>::max());
  EXPECT_EQ(loaded.lColor, 0);
  EXPECT_EQ(loaded.dScale, 0.0);
  EXPECT_FALSE(loaded.bShown);
  EXPECT_TRUE(loaded.bOldFlag);  // any non-zero integer
  EXPECT_EQ(loaded.sName, "");
  EXPECT_EQ(loaded.iLevel, 0);
  EXPECT_EQ(loaded.dZoom, 0.0);
  EXPECT_FALSE(loaded.bLive);
}

}  // namespace
}  // namespace plovik
