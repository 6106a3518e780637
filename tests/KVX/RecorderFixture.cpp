/*
 * Gives the fixture's static report list and answer their single definition.
 */
#include "RecorderFixture.h"

std::vector<KVXreportSeen> RecorderTest::reports;
int RecorderTest::answer = 0;
