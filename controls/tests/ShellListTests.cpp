#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "BuiltinSkin.h"
#include "GuiTestSupport.h"
#include "TbsSkinFileListView.h"
#include "TbsSkinShellComboBox.h"

using namespace corvelle;
using namespace corvelle::test;

namespace {

void MakeFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryA(dir.c_str());
}

// root: folders "beta" and "alpha" (with alpha\inner\deep), files "b.txt", "a.doc", "c.png",
// "README" and "Z.TXT".
class ShellListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        Root = std::string(temp) + "corvelle-shell-" + std::to_string(::GetCurrentProcessId());
        RemoveTree(Root);
        ASSERT_TRUE(::CreateDirectoryA(Root.c_str(), nullptr));
        for (const char* d : {"\\beta", "\\alpha", "\\alpha\\inner", "\\alpha\\inner\\deep"})
            ASSERT_TRUE(::CreateDirectoryA((Root + d).c_str(), nullptr));
        for (const char* f : {"\\b.txt", "\\a.doc", "\\c.png", "\\README", "\\Z.TXT", "\\alpha\\inside.txt"})
            MakeFile(Root + f);
        List = new TbsSkinFileListView(form);
        List->SetParent(form);
        List->SetBounds(10, 40, 400, 300);
    }
    void TearDown() override {
        GuiTest::TearDown();
        RemoveTree(Root);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < List->ItemCount(); ++i) names.push_back(List->ItemName(i));
        return names;
    }
    int IndexOf(const std::string& name) const {
        for (int i = 0; i < List->ItemCount(); ++i)
            if (List->ItemName(i) == name) return i;
        return -1;
    }
    std::string Root;
    TbsSkinFileListView* List = nullptr;
};

}  // namespace

TEST_F(ShellListTest, ListsFoldersFirstAndFiltersFilesByMask) {
    int changes = 0;
    List->OnFolderChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(List->OpenPath(Root));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(::lstrcmpiA(List->FolderPath().c_str(), Root.c_str()) == 0) << List->FolderPath();
    EXPECT_EQ(List->Mask(), "*.*|*.*");
    ASSERT_EQ(List->ItemCount(), 7);
    EXPECT_EQ(Names()[0], "alpha");
    EXPECT_EQ(Names()[1], "beta");
    EXPECT_TRUE(List->IsFolder(0) && List->IsFolder(1));
    for (int i = 2; i < 7; ++i) EXPECT_FALSE(List->IsFolder(i)) << List->ItemName(i);

    List->SetMask("*.txt;*.doc");
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "alpha");
    EXPECT_EQ(names[1], "beta");
    std::vector<std::string> files(names.begin() + 2, names.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Z.TXT", "a.doc", "b.txt"}));
    int b = IndexOf("b.txt");
    EXPECT_TRUE(::lstrcmpiA(List->ItemPath(b).c_str(), (Root + "\\b.txt").c_str()) == 0) << List->ItemPath(b);
}

TEST_F(ShellListTest, CannotOpenWhatTheShellCannotResolveAndKeepsTheFolder) {
    ASSERT_TRUE(List->OpenPath(Root));
    EXPECT_FALSE(List->OpenPath(Root + "\\no such folder"));
    EXPECT_FALSE(List->OpenPath(""));
    EXPECT_TRUE(::lstrcmpiA(List->FolderPath().c_str(), Root.c_str()) == 0);
    EXPECT_EQ(List->ItemCount(), 7);
}
