// The 8-bit code page article text is held in. The native build holds Windows-1252; the
// Windows build uses the system code page, as the panes do. Portable declaration: the
// definition is ArticleCodePage.cpp natively and ArticleCodePageWin32.cpp on Windows.
#pragma once

#include <string>

namespace corvelle {

// UTF-8 converted to the article code page. A character the code page lacks becomes its
// nearest look-alike where the code page has one (a non-breaking hyphen becomes '-') and '?'
// otherwise, so a word never loses a character silently. Malformed UTF-8 bytes become '?'.
std::string Utf8ToArticleCodePage(const std::string& utf8);

}  // namespace corvelle
