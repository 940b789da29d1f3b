// Times the article pane's bulk operations on a long highlighted article (runs under Wine).
#include <cstdio>

#include "TbsSkinRichEdit.h"
#include "Forms.h"

using namespace corvelle;

// A vertical skinned bar sits on the right and the rich edit fills the rest of the form, bound to
// the bar. Each bulk call is timed once. The exit code is 0 only if OnChange fired exactly six
// times.
int main() {
    TForm form(nullptr);
    form.SetClientSize(600, 400);
    form.Show();
    auto* bar = new TbsSkinScrollBar(&form);
    bar->SetParent(&form);
    bar->SetKind(TScrollBarKind::sbVertical);
    bar->SetAlign(TAlign::alRight);
    auto* pane = new TbsSkinRichEdit(&form);
    pane->SetParent(&form);
    pane->SetAlign(TAlign::alClient);
    pane->SetVScrollBar(bar);
    int changes = 0;
    pane->OnChange = [&](TObject*) { ++changes; };

    // About 1 MB of text, every other run of words highlighted.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green255\\blue0;}\\f0 ";
    // plain holds the same words as the RTF, so both loads give the same text. Every 40th run adds
    // a paragraph break, written as \par in the RTF and CRLF in plain.
    std::string plain;
    int words = 0;
    while (plain.size() < 1000000) {
        std::string run = Format("word%d another sample text here ", words);
        plain += run;
        // Odd runs switch to colour-table entry 1 and even runs back to entry 0, so the highlight
        // alternates run by run.
        rtf += (words % 2 ? "\\highlight1 " : "\\highlight0 ") + run;
        if (++words % 40 == 0) {
            rtf += "\\par ";
            plain += "\r\n";
        }
    }
    rtf += "}";
    // time accepts any callable and runs it once between two performance-counter reads. It prints
    // the tick difference times 1000 divided by the counter frequency, which gives milliseconds.
    auto time = [](const char* what, auto fn) {
        LARGE_INTEGER f, a, b;
        ::QueryPerformanceFrequency(&f);
        ::QueryPerformanceCounter(&a);
        fn();
        ::QueryPerformanceCounter(&b);
        std::printf("%-40s %8.1f ms\n", what, 1000.0 * (b.QuadPart - a.QuadPart) / f.QuadPart);
    };
    // Only odd-numbered runs are highlighted, so words / 2 counts them.
    std::printf("article: %zu characters, %d highlighted runs\n", plain.size(), words / 2);
    time("SetText (plain, 1 MB)", [&] { pane->SetText(plain); });
    time("Text (read back)", [&] { (void)pane->Text(); });
    time("SetRtf (highlighted, over the plain text)", [&] { pane->SetRtf(rtf); });
    time("Clear", [&] { pane->Clear(); });
    time("SetRtf (highlighted, empty pane)", [&] { pane->SetRtf(rtf); });
    // This is the same text without font or colour tables, with each CRLF turned into \par.
    std::string plainRtf = "{\\rtf1\\ansi " + StringReplaceAll(plain, "\r\n", "\\par ") + "}";
    pane->Clear();
    time("SetRtf (no formatting, empty pane)", [&] { pane->SetRtf(plainRtf); });
    time("GetRtf", [&] { (void)pane->GetRtf(); });
    // The search looks for the last word number, words - 1, over the whole text, so the match lies
    // near the end.
    time("FindText (last word, whole text)", [&] { (void)pane->FindText("word" + IntToStr(words - 1), 0, pane->TextLength()); });
    // Six comes from SetText, the three SetRtf calls and the two timed or untimed Clear calls.
    // Text, GetRtf and FindText are expected to send no notification.
    std::printf("change notifications: %d (expected 6)\n", changes);
    return changes == 6 ? 0 : 1;
}
