#pragma once
// The test programs start every row loop on its full team (test_main.cpp), so that the comparisons of
// one thread with many really run many. A test of how the team is sized sizes it by the rows' pace, as
// the application does, for the lifetime of one of these.
#include "platform/RowTeam.h"

namespace plovik::test {

struct PacedRowTeam {
  PacedRowTeam() { setFullRowTeam(false); }
  ~PacedRowTeam() { setFullRowTeam(true); }
  PacedRowTeam(const PacedRowTeam&) = delete;
  PacedRowTeam& operator=(const PacedRowTeam&) = delete;
};

}  // namespace plovik::test
