// The Windows build's article code page is the system code page: the conversion the window
// applies to every document it imports.
#include "ArticleCodePage.h"
#include "WideText.h"

namespace corvelle {

std::string Utf8ToArticleCodePage(const std::string& utf8) { return Utf8ToAnsi(utf8); }

}  // namespace corvelle
