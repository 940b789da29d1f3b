// Where the time of importing a long plain-text article goes under Wine: reading the file,
// turning its bytes into pane text, filling the pane, and the change handling that stores,
// segments and counts it. import-bench [megabytes] (default 5); prints one line per step.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ArticleImport.h"
#include "FMain.h"
#include "Segmenter.h"
#include "SysUtils.h"
#include "TbsSkinNumericEdit.h"
#include "TbsSkinRichEdit.h"
#include "WideText.h"
#include "WindowTestSupport.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

double Time(const std::function<void()>& fn) {
    const double start = NowMs();
    fn();
    return NowMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 5.0;
    // An article of generated sentences and paragraphs, written as a plain-text file.
    std::string text;
    for (uint32_t seed = 1; text.size() < megabytes * 1024 * 1024; ++seed) text += GenerateArticle(20000, seed) + "\r\n";
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string file = std::string(dir) + "corvelle-import-bench.txt";
    std::ofstream(file, std::ios::binary) << text;

    auto* form = new TfrmMain(Application);
    form->Show();
    PumpMessages();
    TbsSkinRichEdit& pane = *form->Article1.rchArticle;
    std::printf("%.1f MB, %zu bytes\n", megabytes, text.size());
    std::printf("%-52s %10s\n", "step", "ms");

    std::string bytes;
    std::printf("%-52s %10.0f\n", "read the file", Time([&] {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }));
    TImportedArticle article;
    std::printf("%-52s %10.0f\n", "read and convert (ReadImportedArticle)", Time([&] { article = ReadImportedArticle(AnsiToWide(file)); }));
    // The pane alone: no change handling while Comparing is set.
    Comparing = true;
    std::printf("%-52s %10.0f\n", "fill the pane (no change handling)", Time([&] { pane.Lines().SetText(article.Content); }));
    std::string shown;
    std::printf("%-52s %10.0f\n", "  get the pane's text back", Time([&] { shown = pane.Text(); }));
    std::string normal;
    std::printf("%-52s %10.0f\n", "  normalise it", Time([&] { normal = NormalizeArticleText(shown); }));
    TListWords words;
    TListSentences sentences;
    TListParagraphs paragraphs;
    std::printf("%-52s %10.0f\n", "  segment it", Time([&] { ParseArticle(normal, words, sentences, paragraphs); }));
    Comparing = false;
    std::printf("%-52s %10.0f\n", "change handling: store, segment, show the counts", Time([&] { form->rchArticle1Change(nullptr); }));
    std::printf("%-52s %10.0f\n", "paint", Time([&] { PaintNow(form->Handle()); }));
    pane.Clear();
    PumpMessages();
    // The whole command as the user has it, from the chosen file to the counts painted.
    form->ChooseImportFile = [&](std::filesystem::path& chosen) {
        chosen = AnsiToWide(file);
        return true;
    };
    std::printf("%-52s %10.0f\n", "whole import, from Open to the counts painted", Time([&] {
        form->btnImport1Click(nullptr);
        PaintNow(form->Handle());
    }));
    std::printf("words %s, sentences %s, paragraphs %s\n", form->Article1.edtWords->Text().c_str(),
                form->Article1.edtSenten->Text().c_str(), form->Article1.edtParag->Text().c_str());
    DeleteFileA(file.c_str());
    std::fflush(stdout);
    ExitProcess(0);
}
