// Splits an article's text into words, sentences and paragraphs, and the character
// substitutions applied to a text before it is stored. Portable: no platform headers.
#pragma once

#include <string>

#include "UWords.h"

namespace corvelle {

// Empties the three lists (words, sentences, paragraphs, in that order) and refills them
// from text in one pass. Every word gets NoHighlight. Delimiters: LF CR space ! , . ; ?
// Sentence ends: LF CR ! . ?  Paragraph ends: LF CR. All other bytes are word characters.
void ParseArticle(const std::string& text, TListWords& words, TListSentences& sentences,
                  TListParagraphs& paragraphs);

// Replaces no-break space (0xA0) by a space, 0x92 by an apostrophe and 0x96 by '-'.
// The length never changes, so word positions stay valid.
std::string NormalizeArticleText(const std::string& text);
std::string NormalizeArticleText(std::string&& text);  // in place

// Turns every line break (CR LF, lone CR, lone LF) into CR LF, the form an article pane holds.
std::string NormalizeLineBreaks(const std::string& text);

// An article read from a plain 8-bit text file as a pane would store it: line breaks made
// CR LF, then NormalizeArticleText.
std::string ArticleTextFromFile(const std::string& bytes);

}  // namespace corvelle
