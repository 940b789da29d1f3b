// Segmentation invariants on both articles, then the engine against the literal rules.
#include <cstdlib>

#include "ComparisonEngine.h"
#include "ComparisonOracle.h"
#include "FuzzCase.h"  // same directory

using namespace corvelle;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckSegments(const TComparisonEngine& e, bool first) {
    const TListWords& w = first ? e.FWords1 : e.FWords2;
    const TListSentences& s = first ? e.FSentences1 : e.FSentences2;
    const TListParagraphs& p = first ? e.FParagraphs1 : e.FParagraphs2;
    const int length = static_cast<int>((first ? e.FText1 : e.FText2).size());
    int previousEnd = 1;
    for (int i = 0; i < w.Count(); ++i) {
        const TWord* word = w.Items(i);
        Require(word->StartPos >= previousEnd && word->StartPos < word->EndPos && word->EndPos <= length + 1);
        previousEnd = word->EndPos;
    }
    int next = 0;
    for (int i = 0; i < s.Count(); ++i) {
        Require(s.Items(i)->FirstWord >= next && s.Items(i)->FirstWord <= s.Items(i)->LastWord && s.Items(i)->LastWord < w.Count());
        next = s.Items(i)->LastWord + 1;
    }
    next = 0;
    for (int i = 0; i < p.Count(); ++i) {
        Require(p.Items(i)->FirstWord >= next && p.Items(i)->FirstWord <= p.Items(i)->LastWord && p.Items(i)->LastWord < w.Count());
        next = p.Items(i)->LastWord + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::TFuzzCase c = fuzzing::DecodeFuzzCase(data, size);
    TComparisonEngine fast, slow;
    for (TComparisonEngine* e : {&fast, &slow}) {
        e->SetText1(c.Text1);
        e->SetText2(c.Text2);
        e->FMinLength = c.MinLength;
        e->FUnitKind = c.UnitKind;
    }
    CheckSegments(fast, true);
    CheckSegments(fast, false);
    Require(fast.RunComparison() == oracle::RunComparison(slow));
    for (int i = 0; i < fast.FWords1.Count(); ++i) Require(fast.FWords1.Items(i)->Color == slow.FWords1.Items(i)->Color);
    for (int i = 0; i < fast.FWords2.Count(); ++i) Require(fast.FWords2.Items(i)->Color == slow.FWords2.Items(i)->Color);
    return 0;
}
