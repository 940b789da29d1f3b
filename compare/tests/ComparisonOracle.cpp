/*
 * Replays the comparison rules literally, one word at a time, so the fuzzer and the benchmarks can
 * hold the engine against them. RunComparison walks article 1's windows with NextWindow and gives
 * each to FindMatch, which looks for the window in article 2 and paints both sides. The colour
 * index and the word colours live in the wrapped engine, and the search position is carried from
 * one window to the next.
 */
#include "ComparisonOracle.h"

#include <algorithm>

namespace corvelle::oracle {

namespace {

// Copy(Text, StartPos, EndPos - StartPos) with its clipping.
std::string Cut(const std::string& text, const TWord& w) {
    // StartPos is 1-based. A start below 1 is clipped to 1, and substr clips a count that runs
    // past the end. StartPos 3 with EndPos 6 gives bytes 3..5.
    int start = std::max(w.StartPos, 1);
    int count = w.EndPos - w.StartPos;
    if (start > static_cast<int>(text.size()) || count <= 0) return "";
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

class Run {
public:
    explicit Run(TComparisonEngine& s) : S(s) {}

    bool NextWindow(int& Pos, int& First, int& Last) {
        First = -1;
        Last = -1;
        int n;
        if (S.FUnitKind == 0) n = S.FWords1.Count();
        else if (S.FUnitKind == 1) n = S.FSentences1.Count();
        else if (S.FUnitKind == 2) n = S.FParagraphs1.Count();
        else return false;
        // Unknown kinds return before Pos changes. Past the last unit, First and Last stay -1.
        Pos = Pos + 1;
        if (Pos > n - 1) return false;
        // A window covers FMinLength units, or fewer at the end. With 5 units, a minimum of 2 and
        // Pos 4, this gives units 4..4.
        int lastUnit = std::min(n - 1, Pos + S.FMinLength - 1);
        if (S.FUnitKind == 0) {
            First = Pos;
            Last = lastUnit;
        } else if (S.FUnitKind == 1) {
            First = S.FSentences1.Items(Pos)->FirstWord;
            Last = S.FSentences1.Items(lastUnit)->LastWord;
        } else {
            First = S.FParagraphs1.Items(Pos)->FirstWord;
            Last = S.FParagraphs1.Items(lastUnit)->LastWord;
        }
        return true;
    }

    bool FindMatch(int First, int Last, int& SearchPos, int& MatchFirst, int& MatchLast) {
        TListWords& W1 = S.FWords1;
        TListWords& W2 = S.FWords2;
        const int c2 = W2.Count();
        const int current = TComparisonEngine::HighlightColor(S.FColorIndex);
        bool wrapped = false, firstPass = true, success = false;
        int j = SearchPos, a = 0;
        // A search that would start after article 2's last word wraps at once. With article 2
        // empty, c2 - 1 is -1, so the loop never runs and nothing matches.
        if (j == c2 - 1) {
            j = -1;
            wrapped = true;
        }
        while (j < c2 - 1) {
            j = j + 1;
            a = -1;
            bool mismatch, atEnd;
            do {
                a = a + 1;
                // This stops the scan at article 2's last word while the window still has words,
                // so j + a never passes c2 - 1.
                bool endOf2 = (j + a + 1 > c2 - 1) && (First + a != Last);
                bool differ = LowerCase(Cut(S.FText1, *W1.Items(First + a))) != LowerCase(Cut(S.FText2, *W2.Items(j + a)));
                // An already painted word of article 2 can be used only in the current colour, and
                // not at all after a wrap.
                bool taken = W2.Items(j + a)->Color != NoHighlight && (W2.Items(j + a)->Color != current || wrapped);
                bool broken = wrapped && W1.Items(First + a)->Color == NoHighlight && W1.Items(First)->Color != NoHighlight;
                mismatch = endOf2 || differ || taken || broken;
                atEnd = First + a == Last;
            } while (!atEnd && !mismatch);
            // Only a mismatch on the window's last word sends the search back to the start, and
            // only once.
            if (mismatch && atEnd && firstPass) {
                j = -1;
                SearchPos = -1;
                wrapped = true;
                firstPass = false;
            } else if (!mismatch) {
                MatchFirst = j;
                MatchLast = j + a;
                // The next window searches on from this match's first word.
                SearchPos = j;
                success = true;
                break;
            }
        }
        if (!success) return false;
        // A new colour starts after a wrap, or where the word before the match on either side is
        // unpainted. The index cycles 1..6, so 6 + 1 becomes 1.
        bool newRun = wrapped;
        if (First > 0 && W1.Items(First - 1)->Color == NoHighlight) newRun = true;
        if (MatchFirst > 0 && W2.Items(MatchFirst - 1)->Color == NoHighlight) newRun = true;
        if (newRun) S.FColorIndex = S.FColorIndex + 1;
        if (S.FColorIndex == 0) S.FColorIndex = 1;
        if (S.FColorIndex > 6) S.FColorIndex = 1;
        const int color = TComparisonEngine::HighlightColor(S.FColorIndex);
        for (int i = First; i <= Last; ++i) W1.Items(i)->Color = color;
        for (int i = MatchFirst; i <= MatchLast; ++i) W2.Items(i)->Color = color;
        return true;
    }

private:
    TComparisonEngine& S;
};

}  // namespace

int RunComparison(TComparisonEngine& state) {
    Run run(state);
    state.FColorIndex = 0;
    int Pos = -1, SearchPos = -1, First, Last, MatchFirst, MatchLast;
    while (run.NextWindow(Pos, First, Last)) run.FindMatch(First, Last, SearchPos, MatchFirst, MatchLast);
    int count = 0;
    for (int i = 0; i < state.FWords2.Count(); ++i)
        if (state.FWords2.Items(i)->Color != NoHighlight) ++count;
    return count;
}

}  // namespace corvelle::oracle
