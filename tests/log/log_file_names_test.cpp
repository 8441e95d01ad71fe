/*
 * Tests how log file names are built from a program name, and how temporary log names are strictly
 * parsed back into their owner. A temporary name has the form program_tmp<pid>$p<machine>_log.txt.
 * ParseTempLogFileName accepts only that exact form for the given program and returns the process
 * id and machine id.
 */
#include "log/log_file_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kx::log {
namespace {

TEST(LogFileNamesTest, NamesStartWithTheProgramName) {
  EXPECT_EQ(LogProgramName("kavalonix"), "kavalonix");
  // The .exe suffix is dropped whatever its case, and so is any leading folder. A name that is
  // only ".exe" is kept whole, so that case does not produce an empty name.
  EXPECT_EQ(LogProgramName("kavalonix.exe"), "kavalonix");
  EXPECT_EQ(LogProgramName("Kavalonix.EXE"), "Kavalonix");
  EXPECT_EQ(LogProgramName("/usr/bin/kavalonix"), "kavalonix");
  EXPECT_EQ(LogProgramName(".exe"), ".exe");

  EXPECT_EQ(SharedLogFileName("kavalonix"), "kavalonix_log.txt");
  // Program "kavalonix", process 4242 and the machine id are joined as kavalonix + _tmp4242 + $p +
  // machine id + _log.txt.
  EXPECT_EQ(TempLogFileName("kavalonix", 4242, "CABCDEFGHIJK0000126F"),
            "kavalonix_tmp4242$pCABCDEFGHIJK0000126F_log.txt");
  EXPECT_EQ(MergeLockFileName("kavalonix"), "kavalonix_log.lock");
}

TEST(LogFileNamesTest, ParsesOnlyExactTemporaryNamesOfTheProgram) {
  EXPECT_EQ(ParseTempLogFileName("kavalonix_tmp4242$pCM1_log.txt", "kavalonix"),
            (TempLogOwner{4242, "CM1"}));
  // Each name here breaks exactly one part of the pattern. The last one carries a trailing suffix,
  // which shows the match must reach the end of the name.
  for (const char* name : {
           "kavalonix_log.txt",                      // the shared log
           "kavalonix2_tmp4242$pCM1_log.txt",        // another program with a longer name
           "kavalonix_tmp$pCM1_log.txt",             // no process id
           "kavalonix_tmp-5$pCM1_log.txt",           // not a plain number
           "kavalonix_tmp0$pCM1_log.txt",            // no process has id 0
           "kavalonix_tmp99999999999$pCM1_log.txt",  // too large
           "kavalonix_tmp4242$p_log.txt",            // no machine id
           "kavalonix_tmp4242_log.txt",              // no "$p"
           "kavalonix_tmp4242$pCM1_log.txt.bak",
       }) {
    // The name is streamed into the failure message, so a failing entry can be identified.
    EXPECT_EQ(ParseTempLogFileName(name, "kavalonix"), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace kx::log
