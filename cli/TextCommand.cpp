// corvelle-cli text: the article text Import would put in a pane, byte for byte (article code
// page, CR LF line breaks), so scripts see what the window sees.
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "CliCommand.h"

namespace {

using namespace corvelle;
using namespace corvelle::cli;

int Run(const Args& args) {
    OptionParser options(args);
    const Args files = options.Positional(1, 1);
    const std::string text = ReadArticle(files[0]);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // CR LF as the article holds it, not CR CR LF
#endif
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

CommandRegistration reg("text", "text FILE", &Run);

}  // namespace
