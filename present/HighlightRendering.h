// The formatted content of a highlighted article pane, built without the control: the runs
// that the pane shows after a comparison and one RTF document holding them, so that a long
// pane is filled with a single stream-in instead of thousands of selection edits.
// Portable: no platform headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UWords.h"

namespace corvelle {

// A word as the renderer reads it: 1-based positions into the article text, [StartPos, EndPos).
struct THighlightWord {
    int32_t StartPos = 0;
    int32_t EndPos = 0;
    int32_t Color = NoHighlight;
};

// One piece of text in one format: black text on Color, bold when Color is a highlight.
struct THighlightRun {
    std::string Text;
    int32_t Color = NoHighlight;
    bool Bold = false;

    bool operator==(const THighlightRun&) const = default;
};

// The runs of a pane rebuilt from its text and words, in text order, adjacent runs of equal
// format merged. Every character of the text is written exactly once: a gap inside a run of
// one colour keeps that colour, a gap between runs (or before the first word) is plain, and
// the text after the last word takes the last word's colour. Word positions that do not fit
// the text are clamped, so a stale list can never read outside it.
std::vector<THighlightRun> BuildHighlightRuns(const std::string& text, const std::vector<THighlightWord>& words);
std::vector<THighlightRun> BuildHighlightRuns(const std::string& text, const TListWords& words);

// Character formatting of the whole document: the pane's font and the code page of the text.
struct TRtfDocumentFormat {
    std::string FontName = "MS Sans Serif";
    int FontHalfPoints = 16;  // \fs: 8 point
    int CodePage = 1252;      // the system code page of the 8-bit text
    int CharSet = 0;          // the font's character set (0 = ANSI)
    // Ends the document with one more paragraph mark than the text holds. The rich edit
    // control drops the last paragraph mark of a document streamed in whole, so without it a
    // text ending in a line break would lose that break.
    bool ExtraFinalParagraph = false;
};

// One RTF document holding the runs: text colour black, background the run's colour, bold as
// the run says. Loading it into a rich edit control yields the runs' text unchanged (CR LF,
// lone CR and lone LF each become one paragraph mark) with their formats.
std::string BuildHighlightRtf(const std::vector<THighlightRun>& runs, const TRtfDocumentFormat& format = {});

}  // namespace corvelle
