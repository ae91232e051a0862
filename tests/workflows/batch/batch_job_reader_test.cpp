/*
 * Feeds job texts to readBatchJobs and compares the jobs it returns, the folders it creates on the
 * way and the file numbers it hands out. The table rows write a marker for the output folder, and
 * the fixture puts in the real temporary path just before the call, as that path is known only at
 * run time. Expected jobs start from current(), which mirrors the defaults passed in by the test
 * body, and with() changes the fields that differ. A change to either set of defaults therefore
 * needs the same change in the other. Separate tests cover jobs without any name and the limit on
 * their number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "support/TempHome.h"
#include "workflows/batch/BatchJobReader.h"

namespace fs = std::filesystem;

namespace plovik {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// BatchElement itself; in the unnamed namespace below it would not be found, and failures would
// print without these field names.
void PrintTo(const BatchElement& job, std::ostream* out) {
  *out << "{plv=" << job.sPLVFile << " fg=" << job.sForegroundFile << " bg=" << job.sBackgroundFile
       << " out=" << job.sOutputFile << " folder=" << job.sOutputFolder << " type=" << job.iOutputFileType
       << " flags=" << job.OutputTransparency << job.NoGreenScreenProcessing << job.BlueScreenProcessing
       << "}";
}

namespace {

// "@" in texts, paths and expected jobs stands for the test's output folder.
constexpr char kOut = '@';

// The job expected where the text sets nothing. The output path is a parameter because it depends
// on the names and the naming style. NoGreenScreenProcessing is true here because the test body
// sets bShowOrgImage, and the type 2 likewise comes from its defaults.
BatchElement current(std::string output) {
  return BatchElement{.sPLVFile = "UseCurrent",
                      .sForegroundFile = "/cur/fg.jpg",
                      .sBackgroundFile = "/cur/bg.jpg",
                      .sOutputFile = std::move(output),
                      .sOutputFolder = "@",
                      .iOutputFileType = 2,
                      .OutputTransparency = false,
                      .NoGreenScreenProcessing = true,
                      .BlueScreenProcessing = false};
}

// Takes the job by value, so the change touches a copy and the result can stand directly in a list
// of expected jobs.
template <typename Change>
BatchElement with(BatchElement job, Change change) {
  change(job);
  return job;
}

// The constructor's default arguments let a row stop after its expected jobs; a row that needs
// only the style must still pass the two lists before it.
struct ReaderCase {
  ReaderCase(const char* name, std::string text, std::vector<BatchElement> expected,
             std::vector<std::string> createdFolders = {}, std::vector<std::string> absentPaths = {},
             int32_t style = 1)
      : name(name),
        text(std::move(text)),
        expected(std::move(expected)),
        createdFolders(std::move(createdFolders)),
        absentPaths(std::move(absentPaths)),
        style(style) {}

  const char* name;
  std::string text;
  // In the order of the text. A refused job leaves no gap, and an empty list means that the whole
  // text gave nothing.
  std::vector<BatchElement> expected;
  // Must be directories once the text has been read, which shows that the reader itself creates
  // them.
  std::vector<std::string> createdFolders;
  // Must not exist afterwards, such as the folder of a refused job or a file name wrongly made
  // into a folder.
  std::vector<std::string> absentPaths;
  // The batch's own naming style, used by jobs without an outputnamestyle line.
  int32_t style;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class BatchJobReaderTest : public ::testing::TestWithParam<ReaderCase> {
 protected:
  std::string resolve(std::string text) const {
    // The search goes on behind the inserted path. Starting again from the front would find a
    // marker character inside the path itself and never end.
    for (size_t at = text.find(kOut); at != std::string::npos; at = text.find(kOut, at + out_.size()))
      text.replace(at, 1, out_);
    return text;
  }
  BatchElement resolve(BatchElement job) const {
    // Every text field is resolved, including those that rarely hold the marker; the type and the
    // flags cannot hold it.
    for (std::string* field :
         {&job.sPLVFile, &job.sForegroundFile, &job.sBackgroundFile, &job.sOutputFile, &job.sOutputFolder})
      *field = resolve(*field);
    return job;
  }

  test::TempHome temp_;
  // Declared after temp_, since members are initialised in order and this one reads the temporary
  // root. The folder is not created here, so the rows can check that the reader does it.
  std::string out_ = (temp_.root() / "out").string();
};

TEST_P(BatchJobReaderTest, ReadsTheJobsOfTheText) {
  const ReaderCase& c = GetParam();
  // These values must agree with current(): a job that sets nothing is expected to carry exactly
  // them.
  const BatchJobDefaults defaults{.foregroundFile = "/cur/fg.jpg",
                                  .backgroundFile = "/cur/bg.jpg",
                                  .bOutputTransparency = false,
                                  .bShowOrgImage = true,
                                  .bUseBlueLogic = false,
                                  .iLastBatchLastOutputFileType = 2,
                                  .iLastBatchLastOutputStyle = c.style,
                                  .sLastBatchOutput = out_};
  // Starts at 7, so the two jobs of NumberedFromTheBatchCounter become BatchFile7 and BatchFile8.
  std::atomic<int32_t> nextFileNumber = 7;
  std::vector<BatchElement> expected;
  for (const BatchElement& job : c.expected) expected.push_back(resolve(job));

  EXPECT_EQ(readBatchJobs(resolve(c.text), defaults, nextFileNumber), expected);
  // Checked after the read, because the folders come into being while the jobs are being read.
  for (const std::string& folder : c.createdFolders) EXPECT_TRUE(fs::is_directory(resolve(folder))) << folder;
  for (const std::string& path : c.absentPaths) EXPECT_FALSE(fs::exists(resolve(path))) << path;
}

// Each row's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. In OutputTypes the default is 2: a value on the same line as the opening
// tag is not taken and leaves 2, while an unknown value such as OUTPUTPNG gives 1. Climbing is
// judged by whole path components, so /in/../etc is refused but the file name b..c.jpg is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, BatchJobReaderTest,
    ::testing::Values(
        ReaderCase{
            "ForegroundAndBackgroundOnly",
            "<image>\n<foreground>/in/f1.JPG</foreground>\n<background>/in/b1.png</background>\n</image>\n",
            {with(current("@/f1b1"),
                  [](auto& j) {
                    // Both names lose their folder and extension and are joined, so f1.JPG and
                    // b1.png give f1b1.
                    j.sForegroundFile = "/in/f1.JPG";
                    j.sBackgroundFile = "/in/b1.png";
                  })},
            {"@"}},
        ReaderCase{"DefaultsFromTheComposition", "<image>\n</image>\n", {current("@/fg")}},
        ReaderCase{"OnlyYesInOneCaseTurnsAFlagOn",
                   "<image>\n<outputtransparency>Yes</outputtransparency>\n"
                   "<nogreenscreenprocessing>no</nogreenscreenprocessing>\n"
                   "<bluescreenprocessing>YES</bluescreenprocessing>\n</image>\n"
                   "<image>\n<outputtransparency>yes</outputtransparency>\n</image>\n",
                   {with(current("@/fg"),
                         [](auto& j) {
                           // The default is true, so this shows that "no" really turns a flag off.
                           // In the same job the mixed-case "Yes" leaves OutputTransparency off,
                           // while "YES" turns BlueScreenProcessing on.
                           j.NoGreenScreenProcessing = false;
                           j.BlueScreenProcessing = true;
                         }),
                    with(current("@/fg"), [](auto& j) { j.OutputTransparency = true; })}},
        ReaderCase{"OutputTypes",
                   "<image><outputfiletype>outputtif</outputfiletype>\n</image>\n"
                   "<image>\n<outputfiletype>outputtiff</outputfiletype>\n</image>\n"
                   "<image>\n<outputfiletype>outputpng</outputfiletype>\n</image>\n"
                   "<image>\n<outputfiletype>outputjpg</outputfiletype>\n</image>\n"
                   "<image>\n<outputfiletype>OUTPUTPNG</outputfiletype>\n</image>\n",
                   {with(current("@/fg"), [](auto& j) { j.iOutputFileType = 2; }),
                    with(current("@/fg"), [](auto& j) { j.iOutputFileType = 3; }),
                    with(current("@/fg"), [](auto& j) { j.iOutputFileType = 2; }),
                    with(current("@/fg"), [](auto& j) { j.iOutputFileType = 1; }),
                    with(current("@/fg"), [](auto& j) { j.iOutputFileType = 1; })}},
        ReaderCase{"TwoOpeningsOneClosingBuildOnTheSecond",
                   "<image>\n<foreground>/a/x.jpg</foreground>\n<image>\n<background>/a/y.jpg</background>\n"
                   "</image>\n",
                   {with(current("@/y"), [](auto& j) { j.sBackgroundFile = "/a/y.jpg"; })}},
        ReaderCase{"ValuesBeforeTheOpeningAreReset",
                   "<foreground>/a/x.jpg</foreground>\n<image>\n</image>\n",
                   {current("@/fg")}},
        ReaderCase{
            "SettingsFileNamedInCombinedName",
            "<image>\n<plvfile>Looks/warm.plv</plvfile>\n<foreground>/in/f.jpg</foreground>\n</image>\n",
            {with(current("@/fwarm"),
                  [](auto& j) {
                    // The combined name takes only what the job itself names: f and warm, but not
                    // the current background. The current foreground's name serves only where the
                    // job names nothing, as in DefaultsFromTheComposition.
                    j.sPLVFile = "Looks/warm.plv";
                    j.sForegroundFile = "/in/f.jpg";
                  })}},
        ReaderCase{"NumberedFromTheBatchCounter",
                   "<image>\n<outputnamestyle>numberfiles</outputnamestyle>\n</image>\n"
                   "<image>\n<outputnamestyle>numberfiles</outputnamestyle>\n</image>\n",
                   {current("@/BatchFile7"), current("@/BatchFile8")}},
        ReaderCase{"SubfoldersFromTheBatchStyle",
                   "<image>\n<foreground>/in/f1.jpg</foreground>\n</image>\n",
                   {with(current("@/bg/f1"), [](auto& j) { j.sForegroundFile = "/in/f1.jpg"; })},
                   {"@/bg"},
                   {},
                   3},
        ReaderCase{"OutputFolderThatNamesTheFile",
                   "<image>\n<outputnamestyle>outputfolderhasname</outputnamestyle>\n"
                   "<outputfolder>@/out/shot.jpg</outputfolder>\n</image>\n",
                   {with(current("@/out/shot"), [](auto& j) { j.sOutputFolder = "@/out/shot.jpg"; })},
                   {"@/out"},
                   {"@/out/shot.jpg"}},
        ReaderCase{"ADotInAParentFolderOnly",
                   "<image>\n<outputfolder>@/v1.2/shots</outputfolder>\n</image>\n",
                   {with(current("@/v1.2/shots/fg"), [](auto& j) { j.sOutputFolder = "@/v1.2/shots"; })},
                   {"@/v1.2/shots"}},
        ReaderCase{"PathsThatClimbAreRefused",
                   "<image>\n<foreground>/in/../etc/x.jpg</foreground>\n</image>\n"
                   "<image>\n<outputfolder>@/../escape</outputfolder>\n</image>\n"
                   "<image>\n<plvfile>../warm.plv</plvfile>\n</image>\n"
                   "<image>\n<background>/in/b..c.jpg</background>\n</image>\n",
                   {with(current("@/b..c"), [](auto& j) { j.sBackgroundFile = "/in/b..c.jpg"; })},
                   {},
                   {"@/../escape"}},
        ReaderCase{"DotOnlyNamesStayOnePlainComponent",
                   "<image>\n<foreground>/in/...jpg</foreground>\n<background>/in/...png</background>\n"
                   "<plvfile>..plv</plvfile>\n</image>\n"
                   "<image>\n<foreground>/in/...jpg</foreground>\n<background>/in/...png</background>\n"
                   "<outputnamestyle>createsubfolders</outputnamestyle>\n</image>\n"
                   "<image>\n<outputnamestyle>outputfolderhasname</outputnamestyle>\n"
                   "<outputfolder>@/named/...jpg</outputfolder>\n</image>\n",
                   {with(current("@/_____"),
                         [](auto& j) {
                           // Cutting the extension leaves "..", ".." and ".", whose dots become
                           // underscores: two, two and one make the five in the expected name. The
                           // job's own paths keep their dots.
                           j.sForegroundFile = "/in/...jpg";
                           j.sBackgroundFile = "/in/...png";
                           j.sPLVFile = "..plv";
                         }),
                    with(current("@/__/__"),
                         [](auto& j) {
                           // With subfolders the background's name becomes a folder. Left as "..",
                           // it would lead out of the output folder, so it becomes "__", and so
                           // does the file name.
                           j.sForegroundFile = "/in/...jpg";
                           j.sBackgroundFile = "/in/...png";
                         }),
                    with(current("@/named/__"), [](auto& j) { j.sOutputFolder = "@/named/...jpg"; })},
                   {"@/__", "@/named"}},
        ReaderCase{"RelativeOutputFoldersAreRefused",
                   "<image>\n<outputfolder>~/x</outputfolder>\n</image>\n"
                   "<image>\n<outputfolder>rel/x</outputfolder>\n</image>\n"
                   "<image>\n<outputfolder>@/abs</outputfolder>\n</image>\n",
                   {with(current("@/abs/fg"), [](auto& j) { j.sOutputFolder = "@/abs"; })},
                   {"@/abs"},
                   {"~", "rel"}},
        ReaderCase{
            "ValuesAreTakenExactly",
            "<image>\r\n<foreground> /in/a &amp; b.jpg </foreground>\r\n<Background>/in/z.jpg</Background>\n"
            "<background>/in/z.jpg</foreground>\n<unknown>x</unknown>\nnoise\n</image>\r\n",
            {with(current("@/a &amp; b"), [](auto& j) { j.sForegroundFile = " /in/a &amp; b.jpg "; })}},
        ReaderCase{"NotUtf8", "<image>\n<foreground>/in/\xff.jpg</foreground>\n</image>\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither the text nor the defaults set here name a foreground or background, so the counter
// supplies the name. The second job asks for subfolders, yet its file lands directly in the output
// folder.
TEST(BatchJobReaderNames, AJobWithoutAnyNameIsNumbered) {
  test::TempHome temp;
  BatchJobDefaults defaults;
  defaults.sLastBatchOutput = (temp.root() / "out").string();
  std::atomic<int32_t> nextFileNumber = 4;
  const std::vector<BatchElement> jobs = readBatchJobs(
      "<image>\n</image>\n<image>\n<outputnamestyle>createsubfolders</outputnamestyle>\n</image>\n", defaults,
      nextFileNumber);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].sOutputFile, defaults.sLastBatchOutput + "/BatchFile4");
  EXPECT_EQ(jobs[1].sOutputFile, defaults.sLastBatchOutput + "/BatchFile5");
}

TEST(BatchJobReaderCapacity, StopsAtTheTableSize) {
  test::TempHome temp;
  std::string text;
  // One job more than the table holds.
  for (int i = 1; i <= 501; ++i)
    text += "<image>\n<outputnamestyle>numberfiles</outputnamestyle>\n</image>\n";
  BatchJobDefaults defaults;
  defaults.sLastBatchOutput = (temp.root() / "out").string();
  std::atomic<int32_t> nextFileNumber = 1;

  const std::vector<BatchElement> jobs = readBatchJobs(text, defaults, nextFileNumber);
  ASSERT_EQ(jobs.size(), kBatchJobCapacity);
  EXPECT_EQ(jobs.back().sOutputFile, defaults.sLastBatchOutput + "/BatchFile500");
  // The counter went from 1 to 501 for 500 jobs, so the job beyond the limit did not use up a
  // number.
  EXPECT_EQ(nextFileNumber, 501);
}

}  // namespace
}  // namespace plovik
