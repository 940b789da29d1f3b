/*
 * Captures where and how exceptions are raised, per thread, so a later report can show the raise
 * point rather than the handler. A per-thread slot, made lazily in thread-local storage, holds the
 * saved CPU context, a copy of the raw stack and the last thrown object. Two paths fill it. The
 * wrapped C++ throw entry calls TalvicOnThrow before every throw. The vectored fault handler
 * copies the context of a fault in the executable's image and redirects the thread into
 * RaiseOsException, whose throw then goes through TalvicOnThrow with OsPending set. TalvicDescribe
 * and TalvicOsMessage later turn a caught exception or a raw record into names, class chain and
 * message.
 */
#include "TalvicCapture.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstring>

#include "TalvicMemory.h"

namespace corvelle {

namespace {

// Allocated once at static initialisation; on TLS_OUT_OF_INDEXES every slot accessor returns
// nullptr and capture stays off.
const DWORD SlotIndex = TlsAlloc();
// Deeper stacks are cut: the report shows the innermost calls.
constexpr uint32_t StackCopyLimit = 256 * 1024;

// The executable's image: faults there are raised as C++ exceptions.
uintptr_t ImageStart = 0, ImageEnd = 0;
// Volatile because OnFault reads it on whichever thread faults, while install and removal set it
// on another thread.
volatile bool FaultsActive = false;
TTalvicFatalHandler FatalHandler = nullptr;

std::string Demangled(const std::type_info* type) {
    if (!type) return std::string();
    int status = 0;
    char* out = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : type->name();
    std::free(out);
    return name;
}

// Our own classes are shown without their namespace ("EReadError"), as ClassName gives them.
std::string ShortName(const std::string& name) {
    // Strips the namespace only from direct members: "corvelle::EReadError" becomes "EReadError",
    // while "corvelle::io::X" stays whole, since a further "::" after position 10 (the prefix
    // length) is found.
    return name.rfind("corvelle::", 0) == 0 && name.find("::", 10) == std::string::npos ? name.substr(10) : name;
}

void AddClassChain(const std::type_info* type, std::vector<std::string>& out) {
    // Caps the chain at about 65 entries, which also bounds the recursion on deep or repeated
    // bases.
    if (!type || out.size() > 64) return;
    out.push_back(ShortName(Demangled(type)));
    // Itanium ABI type info: a single-base class carries one base, a multiple or virtual-base
    // class an array of them; a class with no base ends the recursion.
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(type)) {
        AddClassChain(si->__base_type, out);
    } else if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        // Bases are walked depth first, so the list is innermost first but a shared base reached
        // twice appears twice.
        for (unsigned i = 0; i < vmi->__base_count; i++) AddClassChain(vmi->__base_info[i].__base_type, out);
    }
}

// Only these codes are turned into C++ exceptions; any other code is left to the next handler.
bool ConvertedCode(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
        return true;
    default:
        return false;  // a stack overflow leaves too little stack to unwind on
    }
}

// Entered in place of the faulting instruction, with the fault's address as its return
// address: the unwinder sees a call from the faulting code and unwinds from there.
[[noreturn]] __attribute__((noinline, used)) void RaiseOsException() {
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    // Every case here matches a code ConvertedCode accepts; the two float codes besides
    // divide-by-zero fall to EMathError.
    const std::string message = TalvicOsMessage(slot->OsCode, slot->OsAddress, slot->OsInfo, 2);
    switch (slot->OsCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
        throw EAccessViolation(message);
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        throw EDivByZero(message);
    case EXCEPTION_INT_OVERFLOW:
        throw EIntOverflow(message);
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        throw ERangeError(message);
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        throw EPrivilege(message);
    default:
        throw EMathError(message);
    }
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    CONTEXT* c = info->ContextRecord;
    // A stack overflow in the executable's code cannot be unwound, so the context and stack are
    // captured here and handed to the fatal handler instead of being converted.
    if (FaultsActive && FatalHandler && record->ExceptionCode == EXCEPTION_STACK_OVERFLOW && c->Eip >= ImageStart &&
        c->Eip < ImageEnd) {
        // A Busy slot is not overwritten: the report in progress on this thread is still reading
        // it.
        if (TTalvicThreadSlot* slot = TalvicThreadSlot(); slot && !slot->Busy) {
            std::memcpy(&slot->Context, c, TalvicContextSize);
            slot->HasContext = true;
            slot->StackPointer = c->Esp;
            TalvicCopyStack(*slot, c->Esp);
            FatalHandler(*record, *slot);
        }
        // Reached only if the fatal handler returns or the slot is unavailable; the fault then
        // goes on to other handlers.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // Conversion needs a continuable fault of a listed code whose instruction lies inside the
    // executable's image, and an accessible word just below the stack pointer, where the fake
    // return address is written.
    if (!FaultsActive || !ConvertedCode(record->ExceptionCode) || (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) ||
        c->Eip < ImageStart || c->Eip >= ImageEnd || !IsTalvicReadable(reinterpret_cast<void*>(c->Esp - 4), 4))
        return EXCEPTION_CONTINUE_SEARCH;
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    if (!slot) return EXCEPTION_CONTINUE_SEARCH;
    if (!slot->Busy) {  // a report of this thread is reading the slot
        std::memcpy(&slot->Context, c, TalvicContextSize);
        slot->HasContext = true;
        slot->StackPointer = c->Esp;
        TalvicCopyStack(*slot, c->Esp);
    }
    // OsPending tells TalvicOnThrow that the coming throw from RaiseOsException must keep this
    // fault's context instead of capturing its own.
    slot->OsPending = true;
    slot->OsCode = record->ExceptionCode;
    slot->OsAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->ExceptionAddress));
    // Missing parameters read as 0, so TalvicOsMessage gets a defined access kind and address even
    // for short records.
    slot->OsInfo[0] = record->NumberParameters > 0 ? record->ExceptionInformation[0] : 0;
    slot->OsInfo[1] = record->NumberParameters > 1 ? record->ExceptionInformation[1] : 0;
    // Simulates a call from the faulting instruction: pushes a return address and resumes at
    // RaiseOsException. The unwinder looks up the instruction before a return address, so Eip + 1
    // makes it find the faulting instruction's own frame.
    c->Esp -= 4;
    *reinterpret_cast<DWORD*>(c->Esp) = c->Eip + 1;
    c->Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&RaiseOsException));
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

TTalvicThreadSlot* TalvicThreadSlot() {
    // Without a TLS index there is no slot and callers skip capture.
    if (SlotIndex == TLS_OUT_OF_INDEXES) return nullptr;
    auto* slot = static_cast<TTalvicThreadSlot*>(TlsGetValue(SlotIndex));
    if (!slot) {
        // The slot lives on the process heap and is freed with HeapFree in TalvicFreeThreadSlot;
        // placement new runs its member initialisers over the zeroed block.
        void* memory = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TTalvicThreadSlot));
        if (!memory) return nullptr;
        slot = new (memory) TTalvicThreadSlot();
        TlsSetValue(SlotIndex, slot);
    }
    return slot;
}

void TalvicFreeThreadSlot() {
    if (SlotIndex == TLS_OUT_OF_INDEXES) return;
    if (auto* slot = static_cast<TTalvicThreadSlot*>(TlsGetValue(SlotIndex))) {
        TlsSetValue(SlotIndex, nullptr);
        // The stack copy buffer was taken with VirtualAlloc in TalvicCopyStack and is released the
        // same way.
        if (slot->StackCopy) VirtualFree(slot->StackCopy, 0, MEM_RELEASE);
        HeapFree(GetProcessHeap(), 0, slot);
    }
}

void TalvicCopyStack(TTalvicThreadSlot& slot, uint32_t stackPointer) {
    // Reset first, so any early return leaves no stale copy.
    slot.StackCopySize = 0;
    uint32_t top;
    asm("movl %%fs:4, %0" : "=r"(top));  // the thread information block's stack base
    // A stack pointer at or above the stack base has nothing to copy.
    if (top <= stackPointer) return;
    // Copies from the stack pointer upwards, at most StackCopyLimit bytes: base 0x130000, pointer
    // 0x12F000 gives 0x1000 bytes; a deeper stack keeps only its innermost 256 KB.
    const uint32_t size = std::min(top - stackPointer, StackCopyLimit);
    if (!slot.StackCopy)
        slot.StackCopy = static_cast<uint8_t*>(VirtualAlloc(nullptr, StackCopyLimit, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    const void* from = reinterpret_cast<const void*>(static_cast<uintptr_t>(stackPointer));
    if (!slot.StackCopy || !IsTalvicReadable(from, size)) return;
    std::memcpy(slot.StackCopy, from, size);
    slot.StackCopySize = size;
}

const void* TalvicExceptionObject(const std::exception_ptr& e) {
    // The exception pointer holds nothing but the thrown object's address.
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    const void* object;
    std::memcpy(&object, &e, sizeof object);
    return object;
}

TTalvicExceptInfo TalvicDescribe(const std::exception_ptr& e) {
    TTalvicExceptInfo info;
    info.Ptr = e;
    if (!e) return info;
    info.Object = TalvicExceptionObject(e);
    // The type comes from the runtime even when the object is no C++ class, so a thrown int still
    // gets a name.
    const std::type_info* type = e.__cxa_exception_type();
    AddClassChain(type, info.Classes);
    info.TypeName = ShortName(Demangled(type));
    try {
        // Rethrowing is how the object's own interface is reached: our classes for message and
        // class name, std::exception for what().
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        // The Exception overload builds everything anew; Ptr and Object are set again afterwards
        // because it fills Ptr with nothing and Object from the caught reference.
        info = TalvicDescribe(x);
        info.Ptr = e;
        info.Object = TalvicExceptionObject(e);
    } catch (const std::exception& x) {
        info.Message = x.what();
        info.HasMessage = true;
    } catch (...) {
    }
    return info;
}

TTalvicExceptInfo TalvicDescribe(const Exception& e) {
    TTalvicExceptInfo info;
    info.Object = &e;
    info.TypeName = e.ClassName();
    AddClassChain(&typeid(e), info.Classes);
    // The innermost entry is replaced by ClassName() so the chain's first name matches TypeName.
    if (!info.Classes.empty()) info.Classes.front() = info.TypeName;
    info.Message = e.Message();
    info.HasMessage = true;
    info.Abort = dynamic_cast<const EAbort*>(&e) != nullptr;
    // A C++ exception of one of the classes that faults are converted into counts as an
    // operating-system exception.
    info.Os = dynamic_cast<const EAccessViolation*>(&e) || dynamic_cast<const EIntError*>(&e) ||
              dynamic_cast<const EMathError*>(&e) || dynamic_cast<const EPrivilege*>(&e) ||
              dynamic_cast<const EStackOverflow*>(&e);
    return info;
}

TTalvicExceptInfo TalvicDescribeOs(const EXCEPTION_RECORD& record) {
    TTalvicExceptInfo info;
    info.Os = true;
    const DWORD code = record.ExceptionCode;
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
        info.TypeName = "EAccessViolation";
        break;
    case EXCEPTION_STACK_OVERFLOW:
        info.TypeName = "EStackOverflow";
        break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        info.TypeName = "EDivByZero";
        break;
    case EXCEPTION_INT_OVERFLOW:
        info.TypeName = "EIntOverflow";
        break;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        info.TypeName = "ERangeError";
        break;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        info.TypeName = "EPrivilege";
        break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_INVALID_OPERATION:
        info.TypeName = "EMathError";
        break;
    default:
        info.TypeName = "EExternalException";
    }
    // With no C++ object, the chain is just the chosen name and Exception.
    info.Classes = {info.TypeName, "Exception"};
    info.Message = TalvicOsMessage(code, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.ExceptionAddress)),
                                   record.ExceptionInformation, record.NumberParameters);
    info.HasMessage = true;
    return info;
}

std::string TalvicOsMessage(DWORD code, uint32_t address, const ULONG_PTR* info, DWORD infoCount) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR: {
        HMODULE module = nullptr;
        char path[MAX_PATH] = {};
        // The faulting module is looked up by address without changing its reference count; when
        // none holds the address, the path stays empty and so does the module name shown.
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(address)), &module))
            GetModuleFileNameA(module, path, sizeof path);
        // The first parameter of an access violation record gives the access kind: 1 for write, 8
        // for execute, anything else read.
        const char* access = infoCount > 0 && info[0] == 1 ? "Write" : infoCount > 0 && info[0] == 8 ? "Execute" : "Read";
        return Format("Access violation at address %08X in module '%s'. %s of address %08X", address,
                      ExtractFileName(path).c_str(), access, infoCount > 1 ? static_cast<uint32_t>(info[1]) : 0u);
    }
    case EXCEPTION_STACK_OVERFLOW:
        return "Stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "Division by zero";
    case EXCEPTION_INT_OVERFLOW:
        return "Integer overflow";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "Range check error";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        return "Privileged instruction";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "Floating point division by zero";
    case EXCEPTION_FLT_OVERFLOW:
        return "Floating point overflow";
    case EXCEPTION_FLT_INVALID_OPERATION:
        return "Invalid floating point operation";
    default:
        return Format("External exception %08X", static_cast<unsigned>(code));
    }
}

void TalvicFillSegments(CONTEXT& c) {
    uint16_t cs, ds, es, fs, gs, ss;
    uint32_t flags;
    // Segment registers and flags are read here, at capture time, since the throw entry does not
    // save them.
    asm volatile("movw %%cs, %0\n\tmovw %%ds, %1\n\tmovw %%es, %2\n\tmovw %%fs, %3\n\tmovw %%gs, %4\n\tmovw %%ss, %5"
                 : "=m"(cs), "=m"(ds), "=m"(es), "=m"(fs), "=m"(gs), "=m"(ss));
    asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
    c.SegCs = cs;
    c.SegDs = ds;
    c.SegEs = es;
    c.SegFs = fs;
    c.SegGs = gs;
    c.SegSs = ss;
    c.EFlags = flags;
}

}  // namespace corvelle

// ---- the throw entry

namespace {

// The registers as pushal leaves them, then the return address and __cxa_throw's arguments.
struct TThrowFrame {
    // Matches the stack after pushal in TalvicThrowEntryAsm: Edi lowest, Eax highest; Esp holds
    // the value before pushal, pointing at Return.
    uint32_t Edi, Esi, Ebp, Esp, Ebx, Edx, Ecx, Eax;
    uint32_t Return;
    void* Object;
    std::type_info* Type;
};

}  // namespace

extern "C" void* TalvicThrowStubAddress;
void* TalvicThrowStubAddress = nullptr;

// Called before every C++ throw with the wrapped entry's saved frame; it records the thrown
// object, type and, unless a converted fault is pending, the throw site's context.
extern "C" __attribute__((used)) void TalvicOnThrow(const TThrowFrame* f) {
    using namespace corvelle;
    TTalvicThreadSlot* slot = TalvicThreadSlot();
    if (!slot) return;
    if (slot->Busy) {  // a report of this thread is reading the slot
        // The pending fault is dropped so it does not attach its context to a later, unrelated
        // throw.
        slot->OsPending = false;
        return;
    }
    slot->Object = f->Object;
    slot->Type = f->Type;
    if (slot->OsPending) {
        // The fault's context was kept when the fault was turned into this exception.
        slot->OsPending = false;
        slot->Address = slot->OsAddress;
        slot->FromRaise = false;
        return;
    }
    // The context is built from the saved registers rather than read from the CPU, since this
    // function's own frame would show instead.
    CONTEXT& c = slot->Context;
    std::memset(&c, 0, sizeof c);
    c.ContextFlags = TalvicContextFlags;
    c.Eax = static_cast<DWORD>(reinterpret_cast<uintptr_t>(f->Object));
    c.Edx = f->Return;
    c.Ebx = f->Ebx;
    c.Esi = f->Esi;
    c.Edi = f->Edi;
    c.Ebp = f->Ebp;
    c.Ecx = f->Ecx;
    // Esp is the return-address slot, so a stack walk from this context begins at the throw's
    // caller.
    c.Esp = f->Esp;  // the return address slot of the throw
    // A direct call instruction is 5 bytes, so this points Eip at the call into the throw entry.
    c.Eip = f->Return - 5;
    TalvicFillSegments(c);
    slot->HasContext = true;
    slot->StackPointer = f->Esp;
    TalvicCopyStack(*slot, f->Esp);
    slot->Address = f->Return;
    slot->FromRaise = true;
}

// Saves all registers, passes their address as the frame, restores them, then jumps rather than
// calls to the original entry so it sees its arguments and return address unchanged.
asm(R"(
    .text
    .globl _TalvicThrowEntryAsm
_TalvicThrowEntryAsm:
    pushal
    pushl %esp
    call _TalvicOnThrow
    addl $4, %esp
    popal
    jmp *_TalvicThrowStubAddress
)");

extern "C" void TalvicThrowEntryAsm();

namespace corvelle {

void* TalvicThrowEntry() { return reinterpret_cast<void*>(&TalvicThrowEntryAsm); }

void TalvicSetThrowStub(void* stub) { TalvicThrowStubAddress = stub; }

// If either header read fails, ImageStart and ImageEnd stay 0 and no instruction address can fall
// inside the image, so no fault is converted.
void* TalvicInstallFaultHandler() {
    HMODULE exe = GetModuleHandleA(nullptr);
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (TalvicReadMemory(exe, &dos, sizeof dos) &&
        TalvicReadMemory(reinterpret_cast<uint8_t*>(exe) + dos.e_lfanew, &nt, sizeof nt)) {
        ImageStart = reinterpret_cast<uintptr_t>(exe);
        ImageEnd = ImageStart + nt.OptionalHeader.SizeOfImage;
    }
    FaultsActive = true;
    // First-in-chain registration, so the conversion runs before other vectored handlers see the
    // fault.
    return AddVectoredExceptionHandler(1, OnFault);
}

void TalvicSetFatalHandler(TTalvicFatalHandler handler) { FatalHandler = handler; }

void TalvicRemoveFaultHandler(void* handle) {
    // Cleared before removal, so a fault racing with removal on another thread is passed on
    // untouched.
    FaultsActive = false;
    if (handle) RemoveVectoredExceptionHandler(handle);
}

}  // namespace corvelle
