// Click-to-painted timings of the real main window under Wine: Compare on generated article
// pairs of growing size, keyword density and one keystroke on a long pane, and for scale the
// run-by-run rebuild of a pane through the selection. Prints one line per measurement.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "FMain.h"
#include "Segmenter.h"
#include "TbsSkinButton.h"
#include "TbsSkinEdit.h"
#include "TbsSkinNumericEdit.h"
#include "TbsSkinRichEdit.h"
#include "WindowTestSupport.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

// Until both panes and the result fields are painted.
void PaintNow(TfrmMain& form) {
    // Without RDW_INVALIDATE this only forces out WM_PAINT for regions already invalid in the
    // window and its children; pumping then runs whatever those paints posted.
    RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
}

// Median of a few runs of fn, in milliseconds.
double Measure(int runs, const std::function<void()>& prepare, const std::function<void()>& fn) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        // prepare runs outside the timed span.
        prepare();
        const double start = NowMs();
        fn();
        t.push_back(NowMs() - start);
    }
    std::sort(t.begin(), t.end());
    // Sorted, index size/2 is the median for odd counts (index 1 of 3); for even counts it is the
    // upper middle value.
    return t[t.size() / 2];
}

}  // namespace

int main() {
    auto* form = new TfrmMain(Application);
    form->Show();
    PumpMessages();
    std::printf("%-44s %10s\n", "measurement", "ms");
    // BENCH_KEYSTROKES=N: only the keystroke on a 30,000-word pane, N times (median and fastest).
    if (const char* keys = getenv("BENCH_KEYSTROKES")) {
        const std::string a1 = GenerateArticle(30000, 7);
        form->Article1.rchArticle->SetText(a1);
        form->Article2.rchArticle->SetText(DeriveArticle(a1, 30000, 11));
        PumpMessages();
        std::vector<double> t;
        // A non-numeric or zero value makes atoi return 0, so at least one keystroke is still
        // timed.
        for (int i = 0; i < std::max(1, atoi(keys)); ++i) {
            const double start = NowMs();
            // A WM_CHAR with repeat count 1 types one x at the caret, so each iteration lengthens
            // the pane by one character.
            SendMessageA(form->Article1.rchArticle->Handle(), WM_CHAR, 'x', 1);
            PaintNow(*form);
            t.push_back(NowMs() - start);
        }
        std::sort(t.begin(), t.end());
        std::printf("One keystroke in a 30000-word pane, %zu times: median %.1f, fastest %.1f\n", t.size(), t[t.size() / 2], t[0]);
        delete form;
        return 0;
    }
    for (int words : {1000, 10000, 30000}) {
        // Sizes ascend, so break ends the loop: BENCH_MAX=10000 runs 1000 and 10000 and skips
        // 30000.
        if (getenv("BENCH_MAX") && words > atoi(getenv("BENCH_MAX"))) break;
        const std::string a1 = GenerateArticle(words, 7);
        const std::string a2 = DeriveArticle(a1, words, 11);
        form->Article1.rchArticle->SetText(a1);
        form->Article2.rchArticle->SetText(a2);
        PumpMessages();
        const double ms = Measure(3, [] {}, [&] {
            ClickControl(*form->btnCompareEx);
            PaintNow(*form);
        });
        // Compare must only change formatting; any change to either pane's text is reported as
        // CHANGED.
        const bool intact = form->Article1.rchArticle->Text() == a1 && form->Article2.rchArticle->Text() == a2;
        std::printf("Compare %5d + %5d words, click to painted %10.1f   (duplicate %s %%, texts %s)\n", words, words, ms,
                    form->edtDuplicate->Text().c_str(), intact ? "intact" : "CHANGED");
    }
    // Where the time of the largest Compare goes.
    {
        // Re-runs the stages of the last Compare on the engine's stored texts to time each one
        // apart.
        TComparisonEngine& e = form->FEngine;
        double t = NowMs();
        ParseArticle(e.FText1, e.FWords1, e.FSentences1, e.FParagraphs1);
        ParseArticle(e.FText2, e.FWords2, e.FSentences2, e.FParagraphs2);
        std::printf("  parse both                                   %10.1f\n", NowMs() - t);
        t = NowMs();
        form->ResetHighlighting(*form->Article1.rchArticle);
        form->ResetHighlighting(*form->Article2.rchArticle);
        std::printf("  selection reset of both panes (not in Compare) %8.1f\n", NowMs() - t);
        t = NowMs();
        e.RunComparison();
        std::printf("  comparison                                   %10.1f\n", NowMs() - t);
        t = NowMs();
        const auto runs = BuildHighlightRuns(e.FText2, e.FWords2);
        const std::string rtf = BuildHighlightRtf(runs, {});
        std::printf("  runs and RTF of pane 2 (%zu runs, %zu bytes)  %10.1f\n", runs.size(), rtf.size(), NowMs() - t);
        t = NowMs();
        // Rebuilds pane 2 from the FWords2 colours that RunComparison just set.
        form->RenderHighlights(2, e.FWords2);
        std::printf("  rebuild of pane 2 (slice clear, stream-in)   %10.1f\n", NowMs() - t);
        t = NowMs();
        PaintNow(*form);
        std::printf("  paint                                        %10.1f\n", NowMs() - t);
    }
    // The 30,000-word pair is still loaded.
    form->Article2.edtKw->SetText("the");
    const double density = Measure(3, [] {}, [&] {
        ClickControl(*form->Article2.btnCalculateKwDensity);
        PaintNow(*form);
    });
    std::printf("Keyword density, 30000 words, 'the' (%s hits) %10.1f\n", form->Article2.edtDensTotal->Text().c_str(), density);
    const double key = Measure(3, [] {}, [&] {
        SendMessageA(form->Article1.rchArticle->Handle(), WM_CHAR, 'x', 1);
        PaintNow(*form);
    });
    std::printf("One keystroke in a 30000-word pane             %10.1f\n", key);
    // Compare again so the pane has highlights for Clear Highlighting to remove; measured once,
    // since a second clear would find none.
    ClickControl(*form->btnCompareEx);
    const double clear = Measure(1, [] {}, [&] {
        ClickControl(*form->Article2.btnClearH);
        PaintNow(*form);
    });
    std::printf("Clear Highlighting, compared 30000-word pane   %10.1f\n", clear);

    // For scale: inserting run by run through the selection, as a first design would.
    for (int words : {1000, 3000}) {
        const std::string a1 = GenerateArticle(words, 7);
        form->Article1.rchArticle->SetText(a1);
        // Identical panes let Compare fill FWords1 with coloured words before the timed rebuild.
        form->Article2.rchArticle->SetText(a1);
        PumpMessages();
        ClickControl(*form->btnCompareEx);
        const TListWords& list = form->FEngine.FWords1;
        TbsSkinRichEdit& pane = *form->Article1.rchArticle;
        const double ms = Measure(1, [] {}, [&] {
            // Setting Comparing suppresses the pane's change handling during the appends, as the
            // import bench relies on.
            Comparing = true;
            pane.Clear();
            // Positions are 1-based with EndPos one past the word: for "ab cd" the words span 1..3
            // and 4..6, and the gap between them is substr(2, 1), the space.
            int prevEnd = 1;
            int32_t prevColor = NoHighlight;
            for (int i = 0; i < list.Count(); ++i) {
                const TWord& w = *list.Items(i);
                const std::string gap = a1.substr(size_t(prevEnd - 1), size_t(w.StartPos - prevEnd));
                // A gap keeps its neighbours' colour only when the word before and the word after
                // share it; otherwise it is appended unhighlighted.
                if (!gap.empty()) form->AppendRun(gap, w.Color == prevColor ? w.Color : NoHighlight, pane);
                form->AppendRun(a1.substr(size_t(w.StartPos - 1), size_t(w.EndPos - w.StartPos)), w.Color, pane);
                prevEnd = w.EndPos;
                prevColor = w.Color;
            }
            Comparing = false;
            PaintNow(*form);
        });
        std::printf("Run-by-run rebuild of one %5d-word pane      %10.1f\n", words, ms);
    }
    delete form;
    return 0;
}
