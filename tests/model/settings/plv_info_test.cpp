/*
 * Checks how PLVInfo loads and saves the settings file, and how the mail password is kept out of
 * it. LoadPLVFile reads the file, or resets the settings to defaults and moves an unreadable file
 * aside with an alert; a password found in the file goes to the credential store, or into memory
 * for this run if the store refuses, and the file is rewritten without it. SavePLVFile writes the
 * fields with the password element empty. The fixture supplies a temporary home, a fake store and
 * an alert recorder, and forgets session passwords around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/settings/PLVInfo.h"
#include "support/FakeCredentialStore.h"
#include "support/Files.h"
#include "support/PlantedFiles.h"
#include "support/RecordingAlerts.h"
#include "support/RefusingFileSystem.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;

struct PLVInfoTest : test::TempHomeTest {
  // Session passwords outlive the PLVInfo that set them, so one kept by an earlier test could
  // answer SMTPPassword here. They are dropped on both sides of each test.
  PLVInfoTest() { forgetSessionPasswords(); }
  ~PLVInfoTest() override { forgetSessionPasswords(); }
  // Stands in for the real credential store. Its secrets are keyed by account name, and setting
  // refuse makes it turn new ones down.
  test::FakeCredentialStore store;
  test::RecordingAlerts alerts;
  fs::path settings() const { return temp_.supportDir() / "PLVXML" / "PLV14.xml"; }

  // A settings file as an older version wrote it, with the password in clear text.
  void writeOldFile() {
    // Covers two reading rules at once. An underscore is stored as #095, its decimal character
    // code, so s3cret#095pw must be read as s3cret_pw; and sPrefix occurs twice, to settle which
    // one counts.
    test::writeFileBytes(settings(),
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PLVSettings>\n"
                         "    <sSMTPHost>mail.example.com</sSMTPHost>\n"
                         "    <sSMTPAccountName>studio</sSMTPAccountName>\n"
                         "    <sSMTPAccoutPassword>s3cret#095pw</sSMTPAccoutPassword>\n"
                         "    <sPrefix>old</sPrefix>\n"
                         "    <sPrefix>new</sPrefix>\n"
                         "</PLVSettings>\n");
  }
};

TEST_F(PLVInfoTest, FirstStartWithoutAFileReadsEverySettingEmpty) {
  PLVInfo info;
  // A failed load must reset the fields, not leave what they held before.
  info.sDefaultPLVFilePath = "/old/project.plv";
  EXPECT_FALSE(info.LoadPLVFile());
  EXPECT_EQ(info.sDefaultPLVFilePath, "");
  EXPECT_EQ(info.sStartupFileForegroundPath, "");
  EXPECT_EQ(info.sStartupFileBackgroundPath, "");
  EXPECT_EQ(info.sForegroundPath, "");
  // This is not the value of a newly constructed PLVInfo: WritesTheGoldenFilePrivately never sets
  // the field and saves it as 1. A load without a file turns it off.
  EXPECT_FALSE(info.bLastBatchCheckForNewFiles);
  EXPECT_TRUE(info.bWatchPrintFolder);
  // Loading only reads here; the file first appears with a save.
  EXPECT_FALSE(fs::exists(settings()));
}

TEST_F(PLVInfoTest, AFileThatIsNoSettingsFileIsKeptAsideWithoutItsPasswordAndDefaultsAreUsed) {
  // The password has to be cut from the raw text, since some of these files cannot be parsed. An
  // element goes from its opening to its closing tag, even with a space in the tag or in the short
  // empty form. One that is never closed goes to the end of the file, and a longer name that
  // merely begins the same stays.
  const struct {
    const char* what;
    std::string file;
    std::string kept;  // what the file kept aside holds
  } cases[] = {
      {"no settings element",
       "<Other><sPrefix>x</sPrefix><sSMTPAccoutPassword>s3cret</sSMTPAccoutPassword></Other>",
       "<Other><sPrefix>x</sPrefix></Other>"},
      {"unparsable", "<PLVSettings><sSMTPAccoutPassword>s3cret</sSMTPAccoutPassword><sPrefix>x</sPre",
       "<PLVSettings><sPrefix>x</sPre"},
      {"cut inside the password", "<PLVSettings><sPrefix>x</sPrefix><sSMTPAccoutPassword>s3cr",
       "<PLVSettings><sPrefix>x</sPrefix>"},
      {"several, one empty, one of a longer name",
       "<X><sSMTPAccoutPassword/><a/><sSMTPAccoutPasswordOld>k</sSMTPAccoutPasswordOld>"
       "<sSMTPAccoutPassword >s3cret</sSMTPAccoutPassword></X",
       "<X><a/><sSMTPAccoutPasswordOld>k</sSMTPAccoutPasswordOld></X"},
      {"empty", "", ""},
  };
  const std::string aside = settings().string() + ".unreadable";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // If the copy from the round before stayed, the next file would be kept under a numbered name
    // instead of this one.
    fs::remove(aside);
    test::writeFileBytes(settings(), c.file);
    PLVInfo info;
    // Shows that a failed load overwrites what the object held: the prefix must come back empty.
    info.sPrefix = "kept?";
    EXPECT_FALSE(info.LoadPLVFile());
    EXPECT_EQ(info.sPrefix, "");
    EXPECT_FALSE(fs::exists(settings()));
    EXPECT_EQ(readFileBytes(aside), c.kept);
    // The password was removed from the file but not taken over, so a file that is no settings
    // file cannot supply one.
    EXPECT_EQ(info.SMTPPassword(), "");
  }
  // One alert for each file set aside, so five in all.
  EXPECT_EQ(alerts.shown().size(), std::size(cases));
}

// A network or FUSE home refuses the rename that never replaces (and may refuse links): the file is
// kept aside all the same, whole, beside an earlier one; only where nothing can be made does it stay,
// and the alert says so.
TEST_F(PLVInfoTest, AnUnreadableFileIsKeptAsideOnAFileSystemThatRefusesTheRenameThatNeverReplaces) {
  const std::string damaged = "<PLVSettings><sPrefix>the user's</sPre";
  // The first name is taken by an earlier file, so the new one has to go to the name ending in -2.
  const fs::path earlier = settings().string() + ".unreadable", aside = settings().string() + ".unreadable-2";
  for (const test::Refusal& c : test::refusals()) {
    SCOPED_TRACE(c.refused);
    fs::remove(aside);
    test::writeFileBytes(earlier, "an earlier one");
    test::writeFileBytes(settings(), damaged);
    // A mode of 0600 set on purpose: where the file is copied rather than renamed, the copy must
    // not become readable to others.
    fs::permissions(settings(), fs::perms::owner_read | fs::perms::owner_write);
    // The recorder gathers alerts over all rounds, so each round compares against the count from
    // before its own load.
    const std::size_t told = alerts.shown().size();
    {
      test::RefusingFileSystem refusing(c.calls);
      PLVInfo info;
      EXPECT_FALSE(info.LoadPLVFile());
    }
    EXPECT_EQ(readFileBytes(earlier), "an earlier one");
    // Exactly one more alert in either outcome; its text then tells the two apart.
    ASSERT_EQ(alerts.shown().size(), told + 1);
    const std::string message = alerts.shown().back().message;
    if (c.fileCanBeMade) {
      EXPECT_FALSE(fs::exists(settings()));
      EXPECT_EQ(readFileBytes(aside), damaged);
      EXPECT_EQ(fs::status(aside).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_NE(message.find("It was kept as " + aside.string()), std::string::npos) << message;
    } else {
      // If nothing could be made, the damaged file must stay in place unchanged, as it is the only
      // copy of the user's settings.
      EXPECT_EQ(readFileBytes(settings()), damaged);
      EXPECT_FALSE(fs::exists(aside));
      EXPECT_NE(message.find("could not be kept aside"), std::string::npos) << message;
    }
    for (const auto& entry : fs::directory_iterator(settings().parent_path()))
      EXPECT_EQ(entry.path().string().find(".plovik~"), std::string::npos) << entry.path();
  }
}

// Without the rename and links the file is copied aside: a kill in the middle of the copy leaves it
// whole where it was and no part of it under a name of the user's; the next start keeps it aside.
TEST_F(PLVInfoTest, AKillWhileAnUnreadableFileIsCopiedAsideLeavesItWholeWhereItWas) {
  // The real create is needed so that the copy gets as far as writing, where the kill strikes.
  const FileInstallCalls real = fileInstallCalls();
  // The closing tag is cut short, so the file cannot be parsed, and more than 200000 bytes of
  // content make a partial copy plain to see.
  const std::string damaged = "<PLVSettings><sPrefix>" + std::string(200000, 'x') + "</sPre";
  test::writeFileBytes(settings(), damaged);
  const fs::path aside = settings().string() + ".unreadable";
  EXPECT_TRUE(
      test::killedWhile({test::refuseRename, test::refuseLink, real.create, test::writeHalfThenDie}, [] {
        PLVInfo info;
        info.LoadPLVFile();
      }));
  // The original may be removed only once its copy is complete; in any other order this kill would
  // lose the settings.
  EXPECT_EQ(readFileBytes(settings()), damaged);
  EXPECT_FALSE(fs::exists(aside));

  {
    // The same two refusals but without the kill, so this start takes the copying route to its
    // end.
    test::RefusingFileSystem refusing({test::refuseRename, test::refuseLink, real.create});
    PLVInfo info;
    EXPECT_FALSE(info.LoadPLVFile());
  }
  EXPECT_FALSE(fs::exists(settings()));
  EXPECT_EQ(readFileBytes(aside), damaged);
}

TEST_F(PLVInfoTest, WritesTheGoldenFilePrivately) {
  PLVInfo info;
  info.sForegroundPath = "/home/studio/Shots";
  // The underscore shows the escaping on the way out: default_1 becomes default#0951, which is
  // #095 followed by the 1 of the name. The load at the end of the test has to turn it back.
  info.sDefaultPLVFilePath = "/home/studio/default_1.plv";
  info.sSelectedPrinterTemplate = "5x7 Vert";
  info.bWatchPrintFolder = false;  // not in the file
  info.iLastBatchLastOutputFileType = 2;
  info.bSMTPTSL = true;
  info.sSMTPHost = "smtp.example.com";
  info.sSMTPAccountName = "studio";
  info.sSMTPort = "587";
  ASSERT_TRUE(info.SavePLVFile());
  // Compares the whole file byte for byte, which fixes the order of the elements, the indentation
  // and the names as spelled, including sSMTPAccoutPassword. A renamed element would no longer be
  // found in files that users already have.
  EXPECT_EQ(readFileBytes(settings()),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<PLVSettings>\n"
            "    <sForegroundPath>/home/studio/Shots</sForegroundPath>\n"
            "    <sBackgroundPath></sBackgroundPath>\n"
            "    <sSavePath></sSavePath>\n"
            "    <sPLVPath></sPLVPath>\n"
            "    <sPicturePath></sPicturePath>\n"
            "    <sStartupFileForegroundPath></sStartupFileForegroundPath>\n"
            "    <sStartupFileBackgroundPath></sStartupFileBackgroundPath>\n"
            "    <sImagePath></sImagePath>\n"
            "    <sPickDirectory></sPickDirectory>\n"
            "    <sOverlayDir></sOverlayDir>\n"
            "    <sDefaultPLVFilePath>/home/studio/default#0951.plv</sDefaultPLVFilePath>\n"
            "    <sPrefix></sPrefix>\n"
            "    <sSelectedPrinterTemplate>5x7 Vert</sSelectedPrinterTemplate>\n"
            "    <sSelectedBatchPrinterName></sSelectedBatchPrinterName>\n"
            "    <sSelectedBatchPrinterTemplate></sSelectedBatchPrinterTemplate>\n"
            "    <sBatchPrintFolder></sBatchPrintFolder>\n"
            "    <sLastBatchForeground></sLastBatchForeground>\n"
            "    <sLastBatchBackground></sLastBatchBackground>\n"
            "    <sLastBatchPLV></sLastBatchPLV>\n"
            "    <sLastBatchOutput></sLastBatchOutput>\n"
            "    <bLastBatchOutputLowResolution>0</bLastBatchOutputLowResolution>\n"
            "    <bLastBatchCheckForNewFiles>1</bLastBatchCheckForNewFiles>\n"
            "    <bLastBatchAutoStart>0</bLastBatchAutoStart>\n"
            "    <bLastBatchHideScreen>0</bLastBatchHideScreen>\n"
            "    <iLastBatchLastOutputFileType>2</iLastBatchLastOutputFileType>\n"
            "    <iLastBatchLastOutputStyle>0</iLastBatchLastOutputStyle>\n"
            "    <bUseBackgroundSubfolders>0</bUseBackgroundSubfolders>\n"
            "    <bUseBatchXMLFile>0</bUseBatchXMLFile>\n"
            "    <sEventModeForegroundFolder></sEventModeForegroundFolder>\n"
            "    <sEventModeBackgroundVertFolder></sEventModeBackgroundVertFolder>\n"
            "    <sEventModeBackgroundHorzFolder></sEventModeBackgroundHorzFolder>\n"
            "    <sEventModeOutputFolder></sEventModeOutputFolder>\n"
            "    <sEventModeEmailBody></sEventModeEmailBody>\n"
            "    <sEventModeEmailTitle></sEventModeEmailTitle>\n"
            "    <sEventModeSelectedTemplate></sEventModeSelectedTemplate>\n"
            "    <sEventModePrinterName></sEventModePrinterName>\n"
            "    <sEventFontName></sEventFontName>\n"
            "    <sEventLabelSize></sEventLabelSize>\n"
            "    <sEventFontColor></sEventFontColor>\n"
            "    <bEventDropShadow>0</bEventDropShadow>\n"
            "    <bAutoPLVSave>0</bAutoPLVSave>\n"
            "    <bDefaultSMTPServer>0</bDefaultSMTPServer>\n"
            "    <bSMTPTSL>1</bSMTPTSL>\n"
            "    <bSMTPSSL>0</bSMTPSSL>\n"
            "    <sSMTPHost>smtp.example.com</sSMTPHost>\n"
            "    <sSMTPAccountName>studio</sSMTPAccountName>\n"
            "    <sSMTPAccoutPassword></sSMTPAccoutPassword>\n"
            "    <sSMTPort>587</sSMTPort>\n"
            "</PLVSettings>\n");
  // All owner rights without execute, so 0600 for the file; the folder needs the execute bit to be
  // entered and has 0700.
  EXPECT_EQ(fs::status(settings()).permissions() & fs::perms::all,
            fs::perms::owner_all & ~fs::perms::owner_exec);
  EXPECT_EQ(fs::status(settings().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

  PLVInfo loaded;
  ASSERT_TRUE(loaded.LoadPLVFile());
  // The one field that does not survive the round trip: it was saved as false but is not in the
  // file, so the loaded object has its default of true. Setting it here lets the comparison cover
  // the rest.
  info.bWatchPrintFolder = true;
  EXPECT_EQ(loaded, info);
}

TEST_F(PLVInfoTest, AClearPasswordMovesIntoTheStoreAndLeavesTheFile) {
  writeOldFile();
  PLVInfo info;
  // The load does the whole move: it reads the password, hands it to the store and rewrites the
  // file, without any call to SavePLVFile.
  ASSERT_TRUE(info.LoadPLVFile());
  EXPECT_EQ(info.sPrefix, "new");  // the last of two children wins
  EXPECT_EQ(store.secrets.at("studio"), "s3cret_pw");
  EXPECT_EQ(info.SMTPPassword(), "s3cret_pw");
  const std::string bytes = readFileBytes(settings());
  // The element itself stays in the file, but empty.
  EXPECT_NE(bytes.find("<sSMTPAccoutPassword></sSMTPAccoutPassword>"), std::string::npos);
  // Searching for the first part alone finds the password in both its plain and its escaped form.
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
  EXPECT_NE(bytes.find("<sPrefix>new</sPrefix>"), std::string::npos);
}

TEST_F(PLVInfoTest, EveryClearPasswordInTheFileMovesIntoTheStoreAndLeavesTheFile) {
  // Each file hides the password from a reader that takes only the last matching child of the
  // settings element: a later empty one follows it, it stands outside that element, or it sits one
  // level deeper.
  const struct {
    const char* file;
    std::string body;
  } cases[] = {
      {"a later empty password",
       "<PLVSettings><sSMTPAccountName>studio</sSMTPAccountName>"
       "<sSMTPAccoutPassword>s3cret_pw</sSMTPAccoutPassword><sSMTPAccoutPassword></sSMTPAccoutPassword>"
       "</PLVSettings>"},
      {"a password outside the settings",
       "<Root><PLVSettings><sSMTPAccountName>studio</sSMTPAccountName></PLVSettings>"
       "<sSMTPAccoutPassword>s3cret_pw</sSMTPAccoutPassword></Root>"},
      {"a password inside another element",
       "<PLVSettings><sSMTPAccountName>studio</sSMTPAccountName>"
       "<Old><sSMTPAccoutPassword>s3cret#095pw</sSMTPAccoutPassword></Old></PLVSettings>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Otherwise the password remembered in the round before could satisfy SMTPPassword even if
    // this file's was missed.
    forgetSessionPasswords();
    store.secrets.clear();
    test::writeFileBytes(settings(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + c.body + "\n");
    PLVInfo info;
    ASSERT_TRUE(info.LoadPLVFile());
    // The subscript yields an empty string for a missing account, so a failed move shows up as a
    // mismatch and not as an exception.
    EXPECT_EQ(store.secrets["studio"], "s3cret_pw");
    EXPECT_EQ(info.SMTPPassword(), "s3cret_pw");
    const std::string bytes = readFileBytes(settings());
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<sSMTPAccountName>studio</sSMTPAccountName>"), std::string::npos);
  }
}

TEST_F(PLVInfoTest, ARefusedMigrationKeepsThePasswordInMemoryOnlyAndTellsTheUserOnce) {
  writeOldFile();
  // Set before the load, as the move to the store is attempted while the file is being read.
  store.refuse = true;
  PLVInfo info;
  // The load still succeeds: a refusing store costs the user only the lasting password, not the
  // other settings.
  ASSERT_TRUE(info.LoadPLVFile());
  EXPECT_EQ(info.SMTPPassword(), "s3cret_pw");
  EXPECT_TRUE(store.secrets.empty());
  // The file no longer holds the password, not even before the next settings change.
  const std::string bytes = readFileBytes(settings());
  EXPECT_NE(bytes.find("<sSMTPAccoutPassword></sSMTPAccoutPassword>"), std::string::npos);
  EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
  // The account name has to survive the rewrite, as it is the key under which a password is kept.
  EXPECT_NE(bytes.find("<sSMTPAccountName>studio</sSMTPAccountName>"), std::string::npos);
  ASSERT_EQ(alerts.shown().size(), 1u);
  // The alert must tell the user what to do, since the password will be gone after this run.
  EXPECT_NE(alerts.shown()[0].message.find("enter it again"), std::string::npos);

  // The second composition reads the rewritten file and still has the password for this run.
  PLVInfo second;
  ASSERT_TRUE(second.LoadPLVFile());
  // It can only come from the memory shared by all PLVInfo objects, because the file and the store
  // are both empty of it.
  EXPECT_EQ(second.SMTPPassword(), "s3cret_pw");
  second.sPrefix = "changed";
  ASSERT_TRUE(second.SavePLVFile());
  // An ordinary save must not write the remembered password back to the file.
  EXPECT_EQ(readFileBytes(settings()).find("s3cret"), std::string::npos);

  // An old file met again in the same run (written back by hand) is not announced twice.
  writeOldFile();
  PLVInfo third;
  ASSERT_TRUE(third.LoadPLVFile());
  EXPECT_EQ(alerts.shown().size(), 1u);
  // Silent the second time, yet the password is removed from the file again.
  EXPECT_EQ(readFileBytes(settings()).find("s3cret"), std::string::npos);

  // The next run has it no more: it must be entered again.
  forgetSessionPasswords();
  // Forgetting the session passwords stands for a restart of the program: what is left is the file
  // and the store, and neither has the password.
  PLVInfo nextRun;
  ASSERT_TRUE(nextRun.LoadPLVFile());
  EXPECT_EQ(nextRun.SMTPPassword(), "");
}

// A named pipe at the settings file's name is no settings file: it is kept aside without being waited
// on, and the settings start from their defaults.
TEST_F(PLVInfoTest, APipeAtTheSettingsFilesNameIsKeptAsideWithoutWaitingOnIt) {
  fs::create_directories(settings().parent_path());
  // Opening a pipe for reading normally blocks until someone opens it for writing, so a plain open
  // in the load would hang the start of the program.
  ASSERT_TRUE(test::plantPipe(settings()));
  PLVInfo info;
  // Starts as true, so that the false expected below must come from the load.
  bool found = true;
  EXPECT_TRUE(test::returnsWithoutRelease({settings()}, [&] { found = info.LoadPLVFile(); }));
  EXPECT_FALSE(found);
  // symlink_status looks at the name itself without following a link or opening anything, so it
  // can be used on a pipe.
  EXPECT_FALSE(fs::exists(fs::symlink_status(settings())));
  const fs::path aside = settings().string() + ".unreadable";
  // The pipe itself was moved, not copied: a copy would have had to read from it.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(aside)));
  EXPECT_EQ(info.sPrefix, "");
}

TEST_F(PLVInfoTest, AnUnparsableFileIsKeptAsideAndNeverOverwritten) {
  const std::string damaged = "<?xml version=\"1.0\"?>\n<PLVSettings>\n    <sPrefix>kept</sPre";
  test::writeFileBytes(settings(), damaged);
  test::writeFileBytes(settings().string() + ".unreadable", "an earlier one");
  PLVInfo info;
  EXPECT_FALSE(info.LoadPLVFile());
  EXPECT_EQ(info.sPrefix, "");
  EXPECT_FALSE(fs::exists(settings()));
  // The name is already taken, so a number is added and the earlier file is left as it was.
  EXPECT_EQ(readFileBytes(settings().string() + ".unreadable"), "an earlier one");
  EXPECT_EQ(readFileBytes(settings().string() + ".unreadable-2"), damaged);
  ASSERT_EQ(alerts.shown().size(), 1u);
  // The alert has to give the numbered name, or the user would look in the wrong file.
  EXPECT_NE(alerts.shown()[0].message.find("PLV14.xml.unreadable-2"), std::string::npos);

  // The name of the settings file is free again after the move, so this save makes a new file and
  // cannot overwrite the damaged one.
  info.sPrefix = "new";
  ASSERT_TRUE(info.SavePLVFile());
  EXPECT_EQ(readFileBytes(settings().string() + ".unreadable-2"), damaged);
  PLVInfo next;
  ASSERT_TRUE(next.LoadPLVFile());
  EXPECT_EQ(next.sPrefix, "new");
  // Still the one alert from the first load, as the new file is readable.
  EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(PLVInfoTest, APasswordTheStoreRefusesIsKeptForTheSessionOnly) {
  store.refuse = true;
  PLVInfo info;
  info.sSMTPAccountName = "studio";
  // False means only that the password was not stored for good; it can still be used, as the next
  // check shows.
  EXPECT_FALSE(info.SetSMTPPassword("typed"));
  EXPECT_EQ(info.SMTPPassword(), "typed");
  ASSERT_TRUE(info.SavePLVFile());
  // The refusal must not lead to the password being saved in the settings file instead.
  EXPECT_EQ(readFileBytes(settings()).find("typed"), std::string::npos);

  store.refuse = false;
  EXPECT_TRUE(info.SetSMTPPassword("stored"));
  EXPECT_EQ(store.secrets.at("studio"), "stored");
  // The stored password must win over "typed", which was remembered from the refused attempt.
  EXPECT_EQ(info.SMTPPassword(), "stored");
  // An empty password removes the account's entry from the store instead of saving an empty one.
  EXPECT_TRUE(info.SetSMTPPassword(""));
  EXPECT_TRUE(store.secrets.empty());
}

TEST_F(PLVInfoTest, AnUnwritableSettingsFolderKeepsTheSettingsInMemory) {
  // A plain file with the folder's name makes it impossible to create the folder, so the save
  // fails whatever rights the test runs with.
  test::writeFileBytes(temp_.supportDir() / "PLVXML", "a file where the folder should be");
  PLVInfo info;
  info.sPrefix = "kept";
  EXPECT_FALSE(info.SavePLVFile());
  // A failed save leaves the object as it was, so the program can carry on with its settings.
  EXPECT_EQ(info.sPrefix, "kept");
}

}  // namespace
}  // namespace plovik
