// The reporter's Win32 side on this very executable, which the build gave its data block:
// every code range of its line table resolves, known functions resolve to file, class,
// procedure and line, the raw stack scan finds the chain of calls, call forms on a fixture.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "EldataBuilder.h"
#include "Forms.h"
#include "TalvicCallStack.h"
#include "TalvicMemory.h"
#include "TalvicReportBuilder.h"
#include "TalvicSystemInfo.h"

using namespace corvelle;

namespace corvelle::probe {

// Reports where it was called from; a class so that the class part of names is tested.
class TStackProbe {
public:
    // Returns the address at which its caller resumes, cut to 32 bits. Being noinline means there
    // is a real call, so that address lies inside the caller, and the empty asm keeps the body
    // from being folded away. Tests resolve this address minus one, because the return address
    // points just past the call instruction, which may already be the first byte of the next
    // source line.
    __attribute__((noinline)) static uint32_t ReturnAddress() {
        asm volatile("");
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    }
    __attribute__((noinline)) uint32_t CallSite(int& line);
    __attribute__((noinline)) TTalvicStackList Innermost(TTalvicModulesList& modules, int& line);
    __attribute__((noinline)) TTalvicStackList Middle(TTalvicModulesList& modules, int& line, int& innerLine);
    int Depth = 0;
};

uint32_t TStackProbe::CallSite(int& line) {
    // The line number and the call share one source line, so __LINE__ is the line the call site
    // resolves to; splitting them onto two lines would break the comparison in the CallSite test.
    line = __LINE__; uint32_t address = ReturnAddress();
    // The work after the call means the call cannot become a tail jump, so the return address
    // stays inside CallSite.
    Depth++;
    return address;
}

TTalvicStackList TStackProbe::Innermost(TTalvicModulesList& modules, int& line) {
    uint32_t sp;
    // Reads the stack pointer directly, so the scan starts at Innermost's own frame; this form is
    // only valid for a 32-bit x86 build.
    asm volatile("movl %%esp, %0" : "=r"(sp));
    // No first address is given, so the list comes only from scanning the words from sp up to the
    // thread's top of stack; the line is recorded on the same source line as the call.
    line = __LINE__; TTalvicStackList stack = BuildCallStack(modules, std::nullopt, sp, TalvicTopOfStack());
    Depth++;
    return stack;
}

TTalvicStackList TStackProbe::Middle(TTalvicModulesList& modules, int& line, int& innerLine) {
    // Records Middle's call site on the same line as the call, which is the line the stack test
    // expects for Middle.
    line = __LINE__; TTalvicStackList stack = Innermost(modules, innerLine);
    Depth++;
    return stack;
}

}  // namespace corvelle::probe

namespace {

// Reads this executable's bytes from disk, so the test can collect the DWARF line table that the
// data block was built from and compare against it.
std::string ReadOwnImage() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TTalvicModuleInfo& Self(TTalvicModulesList& modules) {
    // Finds this executable's entry by its load address, which GetModuleHandleA(nullptr) returns.
    return *modules.Find(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
}

}  // namespace

TEST(ModuleDataBlock, ExecutableCarriesItsBlockAsResource) {
    TTalvicModulesList modules;
    TTalvicModuleInfo& self = Self(modules);
    // BlockError is streamed only when the check fails, to show why no block was loaded.
    EXPECT_EQ(self.BlockSource(), "resource") << self.BlockError();
    EXPECT_TRUE(self.HasBlock());
    EXPECT_TRUE(self.HasDebugInfo());
    EXPECT_EQ(self.FormatVersion(), 460);
    EXPECT_GT(self.BuildTime(), 45000.0);  // a date after 2023
    // Both values come from the options record that the build wrote into the block.
    EXPECT_EQ(self.Options().MaxLogEntries(), 32);
    EXPECT_EQ(self.Options().Message(7), "Call Stack Information");
    EXPECT_EQ(self.Kind(), mkExecutable);
}

// The block decodes back to the line table it was written from: each range of the image's
// own DWARF line table lies, first and last byte, in a decoded range of the same file, line
// and procedure; a spread of them also resolves through the per-address look-up.
TEST(ModuleDataBlock, EveryLineRangeOfTheImageDecodesBack) {
    TTalvicModulesList modules;
    TTalvicModuleInfo& self = Self(modules);
    eldata::TPeImage image(ReadOwnImage());
    eldata::TEldataContent content = eldata::CollectEldataContent(image);
    // Requiring more than 1000 ranges guards against a near-empty table passing the test
    // trivially.
    ASSERT_GT(content.Ranges.size(), 1000u);
    const auto* info = reinterpret_cast<const uint8_t*>(self.DebugInfo().data());
    const size_t size = self.DebugInfo().size();
    TTalvicDecodedDebugInfo decoded;
    // 460 is the block format version, the same one the first test reads back from the module.
    ASSERT_TRUE(DecodeTalvicDebugInfo(info, size, 460, decoded));
    EXPECT_EQ(decoded.Procedures, content.Procedures);
    auto& all = decoded.Ranges;
    // Sorting by Start lets holder binary-search the decoded ranges.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.Start < b.Start; });
    // holder returns the decoded range containing offset, treating ranges as half-open [Start,
    // End). upper_bound finds the first range starting after offset, so only the one before it can
    // hold offset. With ranges [0x10,0x20) and [0x30,0x40), offset 0x25 steps back to the first
    // range, but 0x25 is not below 0x20, so the result is null.
    auto holder = [&all](uint32_t offset) -> const TTalvicLineRange* {
        auto it = std::upper_bound(all.begin(), all.end(), offset,
                                   [](uint32_t o, const TTalvicLineRange& r) { return o < r.Start; });
        if (it == all.begin()) return nullptr;
        --it;
        return offset < it->End ? &*it : nullptr;
    };
    size_t checked = 0;
    for (size_t i = 0; i < content.Ranges.size(); i++) {
        const auto& r = content.Ranges[i];
        // Ranges without a positive line carry no line to compare and are skipped.
        if (r.Line <= 0) continue;
        // End is exclusive, so End - 1 is the last byte of the range; checking both ends catches
        // decoded ranges that are cut short or shifted.
        for (uint32_t offset : {r.Start, r.End - 1}) {
            const TTalvicLineRange* d = holder(offset);
            ASSERT_NE(d, nullptr) << Format("%08X", offset);
            ASSERT_EQ(d->UnitName, r.UnitName) << Format("%08X", offset);
            ASSERT_EQ(d->Line, r.Line) << Format("%08X %s", offset, r.UnitName.c_str());
            ASSERT_EQ(d->ClassName, r.ClassName) << Format("%08X", offset);
            ASSERT_EQ(d->ProcedureName, r.ProcedureName) << Format("%08X", offset);
            checked++;
        }
        // Index 0 and every 499th range after it also go through ResolveTalvicLine, the
        // per-address path that the benchmark times, rather than through the full decode.
        if (i % 499 == 0) {
            TTalvicLineHit hit;
            ASSERT_TRUE(ResolveTalvicLine(info, size, 460, r.End - 1, hit));
            EXPECT_EQ(hit.Line, r.Line);
            EXPECT_EQ(hit.ProcedureName, r.ProcedureName);
        }
    }
    // Each checked range adds two offsets, so more than 2000 means over 1000 ranges with lines
    // were compared.
    EXPECT_GT(checked, 2000u);
}

TEST(ResolveAddress, CallSiteGivesFileClassProcedureAndLine) {
    TTalvicModulesList modules;
    probe::TStackProbe probe;
    int line = 0;
    const uint32_t returnAddress = probe.CallSite(line);
    // One byte back from the return address lies inside the call instruction, and so on the call's
    // own line.
    TTalvicDebugInfo e = ResolveAddress(modules, returnAddress - 1);
    EXPECT_EQ(e.Kind, dikLine);
    EXPECT_EQ(e.UnitName, "ReporterWinTests.cpp");
    EXPECT_EQ(e.ClassName, "TStackProbe");
    EXPECT_EQ(e.ProcedureName, "CallSite");
    EXPECT_EQ(e.Line, line);
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The module name is only the file-name part of the executable's path.
    EXPECT_EQ(e.ModuleName, ExtractFileName(path));
}

TEST(ResolveAddress, FreeFunctionHasNoClass) {
    TTalvicModulesList modules;
    // The function's own entry address is looked up, that is its first byte.
    TTalvicDebugInfo e = ResolveAddress(modules, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ResolveAddress)));
    EXPECT_EQ(e.Kind, dikLine);
    EXPECT_EQ(e.UnitName, "TalvicCallStack.cpp");
    EXPECT_EQ(e.ClassName, "");
    EXPECT_EQ(e.ProcedureName, "ResolveAddress");
}

TEST(ResolveAddress, ExportOfASystemLibraryGivesItsName) {
    TTalvicModulesList modules;
    const auto address = reinterpret_cast<uintptr_t>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    TTalvicDebugInfo e = ResolveAddress(modules, static_cast<uint32_t>(address));
    // kernel32 carries no block, so the name comes from its export table, and Kind says so.
    EXPECT_EQ(e.Kind, dikExport);
    EXPECT_EQ(e.ProcedureName, "GetTickCount");
    EXPECT_FALSE(e.ModuleName.empty());
}

TEST(ResolveAddress, AddressOutsideEveryModuleIsKindZero) {
    TTalvicModulesList modules;
    // Freshly allocated memory lies in no loaded module; it is released after the check.
    void* heap = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    TTalvicDebugInfo e = ResolveAddress(modules, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(heap)));
    EXPECT_EQ(e.Kind, dikUnknown);
    EXPECT_EQ(e.ModuleName, "");
    VirtualFree(heap, 0, MEM_RELEASE);
}

TEST(FindProcedure, FindsProceduresByQualifiedName) {
    TTalvicModulesList modules;
    // Names take the form unit without extension, then class, then procedure; a free function
    // omits the class, as in the next look-up.
    auto probeAddress = FindProcedure(modules, "ReporterWinTests.TStackProbe.CallSite");
    ASSERT_TRUE(probeAddress.has_value());
    TTalvicDebugInfo e = ResolveAddress(modules, *probeAddress);
    EXPECT_EQ(e.ProcedureName, "CallSite");
    EXPECT_EQ(e.ClassName, "TStackProbe");
    auto resolve = FindProcedure(modules, "TalvicCallStack.ResolveAddress");
    ASSERT_TRUE(resolve.has_value());
    EXPECT_EQ(*resolve, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ResolveAddress)));
    // A lower-cased unit name finds nothing, so matching is case-sensitive.
    EXPECT_FALSE(FindProcedure(modules, "talviccallstack.ResolveAddress").has_value());  // case counts
    EXPECT_FALSE(FindProcedure(modules, "Forms.TNothing.Here").has_value());
}

// The two framework procedures the reporter patches are found by the names it asks for.
TEST(FindProcedure, FindsTheFrameworkProceduresToPatch) {
    TTalvicModulesList modules;
    void (TApplication::*handle)(TObject*) = &TApplication::HandleException;
    void (TApplication::*show)(Exception*) = &TApplication::ShowException;
    uint32_t handleAddress, showAddress;  // a non-virtual member pointer starts with the address
    std::memcpy(&handleAddress, &handle, 4);
    std::memcpy(&showAddress, &show, 4);
    // The found address must equal the member function's own entry, read from the first four bytes
    // of the member pointer above.
    auto found = FindProcedure(modules, "Forms.TApplication.HandleException");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, handleAddress);
    found = FindProcedure(modules, "Forms.TApplication.ShowException");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, showAddress);
}

TEST(BuildCallStack, RawStackShowsTheChainOfCallsWithLines) {
    TTalvicModulesList modules;
    probe::TStackProbe probe;
    int middleLine = 0, innerLine = 0;
    // outerLine and the call share a source line, so it is the line of this test's call site.
    const int outerLine = __LINE__; TTalvicStackList stack = probe.Middle(modules, middleLine, innerLine);
    // Innermost first: the scan starts in Innermost, so its own frame shows as the procedure
    // Middle called (any line), then Middle's call site, then this test's call of Middle.
    std::vector<std::pair<std::string, int>> expected = {{"Innermost", 0}, {"Middle", middleLine}, {"TestBody", outerLine}};
    // next counts the expected entries found in order; other entries may appear between them,
    // since only the order is checked.
    size_t next = 0;
    for (const auto& e : stack) {
        if (next < expected.size() && e.Kind == dikLine && e.ProcedureName == expected[next].first &&
            (expected[next].second == 0 || e.Line == expected[next].second))
            next++;
    }
    // The full listing is built only for the failure message.
    std::string listed;
    for (const auto& e : stack)
        listed += Format("%08X %d %s.%s %d\n", e.Address, e.Kind, e.ClassName.c_str(), e.ProcedureName.c_str(), e.Line);
    EXPECT_EQ(next, expected.size()) << "found " << next << " of the expected call sites in order\n" << listed;
}

// Call forms on a fixture: a fake stack whose words point just after call instructions
// written into a private code buffer.
TEST(BuildCallStack, RecognisesEveryCallForm) {
    TTalvicModulesList modules;
    // Executable memory outside every module, so each call form is read from bytes the test
    // controls.
    auto* code = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    ASSERT_NE(code, nullptr);
    const auto at = [code](size_t offset) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code + offset)); };
    // Filling the page means no stray bytes before a chosen return address look like a call; the
    // word for 0x600 relies on this.
    std::memset(code, 0x90, 4096);
    // An import thunk to GetTickCount at 0x800 (jmp [slot]; mov eax, eax), its slot at 0x900.
    const uint32_t tick = static_cast<uint32_t>(
        reinterpret_cast<uintptr_t>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount")));
    std::memcpy(code + 0x900, &tick, 4);
    const uint32_t slot = at(0x900);
    // The thunk jumps through the slot, which holds GetTickCount's address, so a call to the thunk
    // can be followed to its real target.
    code[0x800] = 0xFF, code[0x801] = 0x25, std::memcpy(code + 0x802, &slot, 4), code[0x806] = 0x8B, code[0x807] = 0xC0;
    // A target that itself begins with a call, at 0xA00.
    code[0xA00] = 0xE8;
    struct TForm {
        const char* Name;
        std::vector<uint8_t> Bytes;  // the instruction, ending where the return address points
    };
    // Builds a 5-byte relative call at site: the displacement counts from the end of the
    // instruction. For site 0x100 and target 0x800, d = 0x800 - 0x105 = 0x6FB.
    auto rel = [&](size_t site, size_t target) {
        int32_t d = static_cast<int32_t>(at(target)) - static_cast<int32_t>(at(site + 5));
        std::vector<uint8_t> b = {0xE8, 0, 0, 0, 0};
        std::memcpy(b.data() + 1, &d, 4);
        return b;
    };
    const std::vector<TForm> forms = {
        {"call thunk", rel(0x100, 0x800)},
        {"call call", rel(0x140, 0xA00)},
        {"call eax", {0xFF, 0xD0}},
        {"call [ebx]", {0xFF, 0x13}},
        {"call [esi+8]", {0xFF, 0x56, 0x08}},
        {"call [edi+d32]", {0xFF, 0x97, 0x00, 0x01, 0x00, 0x00}},
        {"call [esp]", {0xFF, 0x14, 0x24}},
        {"call [esp+4]", {0xFF, 0x54, 0x24, 0x04}},
        {"call [esp+d32]", {0xFF, 0x94, 0x24, 0x00, 0x01, 0x00, 0x00}},
        {"call [slot]", {0xFF, 0x15, 0, 0, 0, 0}},
    };
    std::vector<uint32_t> fakeStack;
    std::vector<uint32_t> sites;
    size_t site = 0x100;
    // Each form gets its own site, 0x40 apart from the next; forms are taken by value, so patching
    // one does not change the const list.
    for (auto form : forms) {
        // The slot's address is known only after allocation, so it is written into this form's
        // address field here.
        if (std::string(form.Name) == "call [slot]") std::memcpy(form.Bytes.data() + 2, &slot, 4);
        std::memcpy(code + site, form.Bytes.data(), form.Bytes.size());
        sites.push_back(at(site));
        // The return address is the site plus the form's length, which is the byte just after the
        // call.
        fakeStack.push_back(at(site + form.Bytes.size()));
        fakeStack.push_back(0x00000010);  // unreadable: skipped
        fakeStack.push_back(at(0x600));   // readable but no call before it
        site += 0x40;
    }
    fakeStack.push_back(at(0xFFD));  // the 7 bytes before it are readable, nothing else
    const auto sp = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fakeStack.data()));
    // The first address is passed in explicitly; the range covers exactly the words of the fake
    // stack.
    TTalvicStackList stack = BuildCallStack(modules, at(0x10), sp, sp + 4 * static_cast<uint32_t>(fakeStack.size()));
    std::vector<uint32_t> addresses;
    for (const auto& e : stack) addresses.push_back(e.Address);
    // Only the call to the thunk adds its target; the call to 0xA00, whose target begins with a
    // call, adds just its site, and the junk words add nothing.
    std::vector<uint32_t> expected = {at(0x10), tick, sites[0]};  // first address, thunk target, call
    for (size_t i = 1; i < sites.size(); i++) expected.push_back(sites[i]);
    EXPECT_EQ(addresses, expected);
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack[1].Kind, dikExport);
    EXPECT_EQ(stack[1].ProcedureName, "GetTickCount");
    VirtualFree(code, 0, MEM_RELEASE);
}

TEST(BuildCallStack, SkipsUnreadablePagesOfTheStackRange) {
    TTalvicModulesList modules;
    // Three pages are reserved with no access. The middle page is then made readable and the third
    // becomes a guard page, so the scan must pass over the first and last pages.
    auto* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * 4096, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(pages, nullptr);
    VirtualAlloc(pages + 4096, 4096, MEM_COMMIT, PAGE_READWRITE);  // only the middle page is readable
    VirtualAlloc(pages + 8192, 4096, MEM_COMMIT, PAGE_READWRITE | PAGE_GUARD);
    const uint32_t returnAddress = probe::TStackProbe::ReturnAddress();  // a real call site in this test
    // The only word of interest is at offset 100 of the readable page.
    std::memcpy(pages + 4096 + 100, &returnAddress, 4);
    const auto base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pages));
    // The range spans all three pages, so the scan has to step over the pages it cannot read.
    TTalvicStackList stack = BuildCallStack(modules, std::nullopt, base, base + 3 * 4096);
    // A direct call gives the called procedure and the call site.
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].ProcedureName, "ReturnAddress") << Format("%08X kind %d %s:%d", stack[0].Address, stack[0].Kind, stack[0].UnitName.c_str(), stack[0].Line);
    EXPECT_EQ(stack[1].Kind, dikLine);
    EXPECT_EQ(stack[1].ProcedureName, "TestBody");
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(BuildCallStack, ScanStopsOneMebibyteAboveTheStackPointer) {
    TTalvicModulesList modules;
    // One mebibyte plus a page, so that one return address can be placed just inside the bound and
    // another just beyond it.
    const size_t size = 0x100000 + 4096;
    auto* block = static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    const uint32_t returnAddress = probe::TStackProbe::ReturnAddress();
    std::memcpy(block + 0x100000 - 4, &returnAddress, 4);  // last word inside the bound
    std::memcpy(block + 0x100000, &returnAddress, 4);      // first word beyond it
    const auto base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    // A single found return address gives two entries, the procedure and its call site, so the
    // word at exactly 0x100000 above sp is not scanned.
    EXPECT_EQ(BuildCallStack(modules, std::nullopt, base, base + static_cast<uint32_t>(size)).size(), 2u);
    VirtualFree(block, 0, MEM_RELEASE);
}

TEST(TalvicMemory, ReadabilityFollowsPageProtection) {
    auto* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * 4096, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(pages, 4096, MEM_COMMIT, PAGE_READONLY);
    EXPECT_TRUE(IsTalvicReadable(pages, 4096));
    // 4000 + 200 = 4200 runs past the first page's 4096 bytes.
    EXPECT_FALSE(IsTalvicReadable(pages + 4000, 200));  // runs into the reserved page
    EXPECT_FALSE(IsTalvicReadable(nullptr, 4));
    uint32_t value = 7;
    EXPECT_FALSE(TalvicReadMemory(pages + 4096, &value, 4));
    // A failed read leaves the destination unchanged.
    EXPECT_EQ(value, 7u);
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(SystemInfo, OperatingSystemNameIsNeverLeftBlank) {
    TTalvicOsVersion v = TalvicQueryOsVersion();
    EXPECT_EQ(v.Platform, TTalvicOsVersion::WindowsNT);
    // The name must have something after the fixed prefix.
    EXPECT_NE(TalvicOsName(v), "Microsoft Windows ");
    TTalvicGeneralValues values;
    TalvicFillComputerValues(values, "C:\\x.exe");
    EXPECT_FALSE(values.ComputerName.empty());
    // Total memory is formatted with a " Mb" suffix.
    EXPECT_NE(values.TotalMemory.find(" Mb"), std::string::npos);
}

TEST(SystemInfo, CpuValuesWithoutReadableDumpLeaveItEmpty) {
    CONTEXT context{};
    context.Eax = 0x11111111;
    // With an unreadable stack pointer, no stack dump can be taken, while the registers are still
    // reported.
    context.Esp = 0x10;  // unreadable
    TTalvicCpuValues c = TalvicCpuValues(&context, 0x20);
    EXPECT_TRUE(c.HasContext);
    EXPECT_FALSE(c.HasDump);
    EXPECT_EQ(c.Eax, 0x11111111u);
    // A null context yields no register values.
    EXPECT_FALSE(TalvicCpuValues(nullptr, 0).HasContext);
}

// The faulting demo program prints a report whose call stack shows its real chain of calls,
// with its block as a resource and, in a second build, as a file tail.
class FaultDemo : public ::testing::TestWithParam<const char*> {};

// Runs the demo placed next to this test executable and captures its stdout and stderr through one
// pipe.
TEST_P(FaultDemo, ReportShowsTheChainOfCalls) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string demo = ExtractFilePath(path) + GetParam();
    ASSERT_TRUE(FileExists(demo)) << demo;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readPipe, writePipe;
    ASSERT_TRUE(CreatePipe(&readPipe, &writePipe, &sa, 0));
    // The read end is kept out of the child, so only the write end is inherited.
    SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writePipe;
    si.hStdError = writePipe;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + demo + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    // Closing the parent's copy of the write end lets ReadFile report the end of the pipe once the
    // child has exited.
    CloseHandle(writePipe);
    std::string output;
    char buffer[4096];
    DWORD got;
    while (ReadFile(readPipe, buffer, sizeof buffer, &got, nullptr) && got) output.append(buffer, got);
    // Waits at most 30 seconds for the child to exit.
    WaitForSingleObject(pi.hProcess, 30000);
    // Starting from 99 means a failed GetExitCodeProcess still fails the check against 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(readPipe);
    EXPECT_EQ(code, 0u) << output;
    // rfind at position 0 tests that the output starts with the header line.
    EXPECT_EQ(output.rfind("TalvicLog 4.6\r\n", 0), 0u) << output.substr(0, 200);
    EXPECT_NE(output.find("EAccessViolation"), std::string::npos);
    // Innermost first: the fault, then each caller's call site (rows as unit|class|procedure|line).
    std::vector<std::string> rows;
    size_t start = 0;
    // Splits the output at CRLF; any text after the last CRLF is ignored.
    for (size_t br; (br = output.find("\r\n", start)) != std::string::npos; start = br + 2) {
        std::string line = output.substr(start, br - start);
        if (line.size() < 2 || line[0] != '|' || line.find("FaultDemo.cpp") == std::string::npos) continue;
        std::vector<std::string> cells;
        // Collects the cells between bars: a row with seven bars gives six cells, of which cells 2
        // to 5 are unit, class, procedure and line.
        for (size_t c = 1, bar; (bar = line.find('|', c)) != std::string::npos; c = bar + 1)
            cells.push_back(Trim(line.substr(c, bar - c)));
        if (cells.size() == 6) rows.push_back(cells[2] + "|" + cells[3] + "|" + cells[4] + "|" + cells[5]);
    }
    size_t next = 0;
    const std::vector<std::string> expected = {"FaultDemo.cpp|TInvoiceParser|ParseTotal|26",
                                               "FaultDemo.cpp|TInvoiceParser|SumLines|32",
                                               "FaultDemo.cpp||RunInvoice|38", "FaultDemo.cpp||main|"};
    for (const auto& row : rows)
        if (next < expected.size() && row.rfind(expected[next], 0) == 0) next++;
    EXPECT_EQ(next, expected.size()) << output;
}

// The same test runs against the block stored as a resource and as a file tail.
INSTANTIATE_TEST_SUITE_P(BlockForms, FaultDemo,
                         ::testing::Values("reporter_fault_demo.exe", "reporter_fault_demo_tail.exe"));
