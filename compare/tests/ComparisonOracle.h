// A literal transcription of the comparison rules (word texts cut from the article texts and
// lower-cased for every single comparison, article 2 scanned word by word). Slow on purpose:
// it is the reference the engine's colours and counts are checked against.
#pragma once

#include "ComparisonEngine.h"

namespace corvelle::oracle {

// Runs the comparison over the engine's public state (lists, texts, FMinLength >= 1,
// FUnitKind) and paints its word lists; returns the number of article-2 words painted.
int RunComparison(TComparisonEngine& state);

}  // namespace corvelle::oracle
