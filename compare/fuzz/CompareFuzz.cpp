// Both articles segmented, then compared, each against the literal rules.
#include <cstdlib>

#include "ComparisonEngine.h"
#include "ComparisonOracle.h"
#include "FuzzCase.h"  // same directory
#include "SegmenterOracle.h"

using namespace corvelle;

namespace {

// Aborting makes the fuzzer record the input as a crash.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Both articles' lists exactly as the segmenting rules taken literally give them.
void CheckSegments(const TComparisonEngine& e, bool first) {
    const TListWords& w = first ? e.FWords1 : e.FWords2;
    const TListSentences& s = first ? e.FSentences1 : e.FSentences2;
    const TListParagraphs& p = first ? e.FParagraphs1 : e.FParagraphs2;
    // The expected word spans and the first and last word of each sentence and paragraph.
    const oracle::TSegments want = oracle::Segment(first ? e.FText1 : e.FText2);
    // Counts are checked first, so every index into want below is in range.
    Require(w.Count() == static_cast<int>(want.Words.size()) && s.Count() == static_cast<int>(want.Sentences.size()) &&
            p.Count() == static_cast<int>(want.Paragraphs.size()));
    for (int i = 0; i < w.Count(); ++i)
        Require(w.Items(i)->StartPos == want.Words[static_cast<size_t>(i)].first &&
                w.Items(i)->EndPos == want.Words[static_cast<size_t>(i)].second && w.Items(i)->Color == NoHighlight);
    for (int i = 0; i < s.Count(); ++i)
        Require(s.Items(i)->FirstWord == want.Sentences[static_cast<size_t>(i)].first &&
                s.Items(i)->LastWord == want.Sentences[static_cast<size_t>(i)].second);
    for (int i = 0; i < p.Count(); ++i)
        Require(p.Items(i)->FirstWord == want.Paragraphs[static_cast<size_t>(i)].first &&
                p.Items(i)->LastWord == want.Paragraphs[static_cast<size_t>(i)].second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::TFuzzCase c = fuzzing::DecodeFuzzCase(data, size);
    // Each implementation paints the words it compares, so each gets its own engine, set up by the
    // same calls.
    TComparisonEngine fast, slow;
    for (TComparisonEngine* e : {&fast, &slow}) {
        e->SetText1(c.Text1);
        e->SetText2(c.Text2);
        e->FMinLength = c.MinLength;
        e->FUnitKind = c.UnitKind;
    }
    // Segmenting is checked once, on fast only, before any painting.
    CheckSegments(fast, true);
    CheckSegments(fast, false);
    // The counts must agree, and so must the colour of every word in both articles.
    Require(fast.RunComparison() == oracle::RunComparison(slow));
    for (int i = 0; i < fast.FWords1.Count(); ++i) Require(fast.FWords1.Items(i)->Color == slow.FWords1.Items(i)->Color);
    for (int i = 0; i < fast.FWords2.Count(); ++i) Require(fast.FWords2.Items(i)->Color == slow.FWords2.Items(i)->Color);
    return 0;
}
