/*
 * Holds a module's error-report options and texts and stores them as a little-endian binary record
 * with byte-masked strings. Setters call CheckChanged, which fires the virtual Changed only
 * outside a BeginUpdate/EndUpdate batch and only for options bound to the running module, whose
 * path is kept process-wide. Read parses a record of a given format version into a scratch object
 * and applies it through Assign, which batches its setters. TTalvicModuleOptionsEx turns Changed
 * into a record for a shared block writer and reports the freeze-watch state through a callback.
 */
#include "TalvicModuleOptions.h"

#include <memory>

namespace corvelle {

namespace {

// These are the defaults by message index. Reset copies all of them, and Read overwrites only the
// indices its version stores.
const std::array<std::string, TalvicMessageCount> DefaultMessages = {
    "Information.", "Question.", "Error.",
    "An error has occurred during program execution.\r\nPlease read the following information for further details.",
    "General", "General Information", "Call Stack", "Call Stack Information", "Modules", "Modules Information",
    "CPU", "CPU Information", "&OK", "&Terminate", "&Restart", "&Details", "&Send this error via Email",
    "&Attach a Screenshot image", "&Copy to Clipboard", "Application", "Start Date", "Name/Description",
    "Version Number", "Parameters", "Exception", "Date", "Address", "Module", "Type", "Message",
    "Active Controls", "Form Class", "Form Text", "Control Class", "Control Text", "Computer", "Name", "User",
    "Total Memory", "Free Memory", "Total Disk", "Free Disk", "Operating System", "Type", "Build #", "Update",
    "Language", "Address", "Module", "Unit", "Class", "Procedure/Method", "Line", "SMTP.", "Message",
    "Resolving MX record...", "Connecting with SMTP server...", "Connected with SMTP server.",
    "Sending message...", "Request", "Please describe the steps to reproduce the error:", "&OK", "Handle", "Name",
    "Description", "Version", "Size", "Path", "Registers", "Stack", "Memory Dump"};

// Returned for out-of-range indices so that Message and TalvicDefaultMessage can still hand back a
// reference.
const std::string NoText;

// These are function-local statics: one value shared by every options object and created on first
// use.
std::string& RunningModulePath() {
    static std::string path;
    return path;
}
TTalvicModuleOptionsEx::TSharedBlockWriter& SharedBlockWriter() {
    static TTalvicModuleOptionsEx::TSharedBlockWriter writer;
    return writer;
}
TTalvicModuleOptionsEx::TFreezeWatch& FreezeWatch() {
    static TTalvicModuleOptionsEx::TFreezeWatch watch;
    return watch;
}

// Stored record fields.
void PutBool(TStream& s, bool v) {
    uint8_t b = v ? 1 : 0;
    s.WriteBuffer(&b, 1);
}
void PutByte(TStream& s, uint8_t v) { s.WriteBuffer(&v, 1); }
// Integers are stored low byte first, whatever the host byte order.
void PutU16(TStream& s, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    s.WriteBuffer(b, 2);
}
void PutU32(TStream& s, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    s.WriteBuffer(b, 4);
}
void PutString(TStream& s, std::string v) {
    // One line break at the very end is an editing artefact of the stored texts.
    if (v.size() > 1 && v.find("\r\n") == v.size() - 2) v.resize(v.size() - 2);
    PutU32(s, static_cast<uint32_t>(v.size()));
    // Each byte is XORed with the same mask, and GetString applies it again to restore the text.
    for (char& c : v) c = static_cast<char>(c ^ 0x62);
    s.WriteBuffer(v.data(), static_cast<int64_t>(v.size()));
}

uint8_t GetByte(TStream& s) {
    uint8_t b;
    s.ReadBuffer(&b, 1);
    return b;
}
bool GetBool(TStream& s) { return GetByte(s) != 0; }
uint16_t GetU16(TStream& s) {
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t GetU32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    // The top byte is widened before shifting, so the shift cannot overflow a signed int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
int64_t Left(TStream& s) { return s.Size() - s.Position(); }
std::string GetString(TStream& s) {
    uint32_t n = GetU32(s);
    // The length is checked against the bytes left before the buffer is allocated, so a damaged
    // length raises EReadError instead of causing a huge allocation.
    if (n > static_cast<uint64_t>(Left(s))) throw EReadError("Option record string runs past its end");
    std::string v(n, '\0');
    s.ReadBuffer(v.data(), n);
    for (char& c : v) c = static_cast<char>(c ^ 0x62);
    return v;
}

// Messages that records before 450 (or up to 420) do not store.
bool MessageStored(int index, uint16_t version) {
    // Example: version 421 stores indices 14 and 15 but none of the listed ones; version 420
    // stores 15 but not 14; version 419 stores neither.
    if (version >= 450) return true;
    if (index == 15) return version >= 420;
    if (index == 14) return version > 420;
    if ((index >= 8 && index <= 11) || (index >= 16 && index <= 18) || index == 23 || index == 37 || index == 45 ||
        index == 47 || index == 48 || index >= 53)
        return false;
    return true;
}

}  // namespace

const std::string& TalvicDefaultMessage(int index) {
    return index >= 0 && index < TalvicMessageCount ? DefaultMessages[index] : NoText;
}

TTalvicModuleOptions::TTalvicModuleOptions(std::string modulePath, bool boundToModule)
    : FModulePath(std::move(modulePath)), FBoundToModule(boundToModule) {
    // Reset is virtual; during construction only the base part exists, which is what we want.
    FUpdateCount = 1;
    TTalvicModuleOptions::Reset();
    // Reset's EndUpdate left the count above zero, so construction sent no notice; the count is
    // now cleared directly.
    FUpdateCount = 0;
}

void TTalvicModuleOptions::SetRunningModule(const std::string& path) { RunningModulePath() = path; }
const std::string& TTalvicModuleOptions::RunningModule() { return RunningModulePath(); }

// Paths are compared case-insensitively. An unset running path matches nothing, and options
// created unbound never count.
bool TTalvicModuleOptions::IsRunningModuleOptions() const {
    return FBoundToModule && !RunningModulePath().empty() && SameText(FModulePath, RunningModulePath());
}

void TTalvicModuleOptions::CheckChanged() {
    // Changes inside a batch, or on another module's options, send no notice; EndUpdate sends the
    // batched one.
    if (FUpdateCount <= 0 && IsRunningModuleOptions()) Changed();
}

void TTalvicModuleOptions::EndUpdate() {
    if (--FUpdateCount <= 0) {
        // The count is clamped at zero so that a surplus call does not carry a negative count into
        // later batches.
        FUpdateCount = 0;
        CheckChanged();
    }
}

void TTalvicModuleOptions::SetActive(bool value) {
    FActive = value;
    CheckChanged();
}

void TTalvicModuleOptions::SetFreezeDetection(bool value) {
    FFreezeDetection = value;
    CheckChanged();
}

void TTalvicModuleOptions::AddFilter(const std::string& className, const std::string& message) {
    FFilterClasses.Add(className);
    FFilterMessages.Add(message);
    CheckChanged();
}

void TTalvicModuleOptions::ClearFilters() {
    FFilterClasses.Clear();
    FFilterMessages.Clear();
    CheckChanged();
}

const std::string& TTalvicModuleOptions::Message(int index) const {
    return index >= 0 && index < TalvicMessageCount ? FMessages[index] : NoText;
}

void TTalvicModuleOptions::SetMessage(int index, const std::string& text) {
    if (index < 0 || index >= TalvicMessageCount) return;
    FMessages[index] = text;
    CheckChanged();
}

void TTalvicModuleOptions::Reset() {
    // Batching keeps the many field resets to a single notice at EndUpdate.
    BeginUpdate();
    FActive = true;
    FReservedFlag = true;
    FUseExceptionFilter = true;
    FReportFlags = 0;
    FShowDialog = true;
    FLogInMessageBody = false;
    FSendWholeLog = false;
    FAttachScreenshot = false;
    FShowSendProgress = true;
    FSaveLogFile = true;
    FFirstTab = 0;
    FCustomDialogLook = true;
    FFreezeDetection = false;
    FFreezeTimeout = 60;
    FFreezeMessage = "The application seems to be frozen.";
    FSMTPFrom = "reports@example.com";
    FSMTPHost.clear();
    FSMTPPort = 25;
    FSMTPUserID.clear();
    FSMTPPassword.clear();
    FTerminateAction = 1;
    FShowTerminateButton = true;
    FMaxLogEntries = 32;
    FTerminateButtonAfter = 3;
    FEmailAddresses.clear();
    FEmailSubject.clear();
    FSendMethod = smNone;
    FLogItems = 0xFFFFFFFFu;
    FLogFilePath.clear();
    FFilterClasses.Clear();
    FFilterMessages.Clear();
    FEmailMessage.clear();
    FMessages = DefaultMessages;
    EndUpdate();
}

void TTalvicModuleOptions::Assign(const TTalvicModuleOptions* source) {
    if (!source) throw EConvertError("Impossible to assign nil as TTalvicModuleOptions.");
    // Self-assignment returns before BeginUpdate, so it sends no notice.
    if (source == this) return;
    BeginUpdate();
    // Each setter below defers its notice to EndUpdate. On an exception the batch is still closed,
    // so the update count does not stay raised.
    try {
        // Filters and messages are copied without setters; the notice at EndUpdate covers them.
        FFilterClasses.Assign(source->FFilterClasses);
        FFilterMessages.Assign(source->FFilterMessages);
        FMessages = source->FMessages;
        SetActive(source->Active());
        SetReservedFlag(source->FReservedFlag);
        SetUseExceptionFilter(source->FUseExceptionFilter);
        SetReportFlags(source->FReportFlags);
        SetShowDialog(source->FShowDialog);
        SetLogInMessageBody(source->FLogInMessageBody);
        SetSendWholeLog(source->FSendWholeLog);
        SetAttachScreenshot(source->FAttachScreenshot);
        SetShowSendProgress(source->FShowSendProgress);
        SetSaveLogFile(source->FSaveLogFile);
        SetFirstTab(source->FFirstTab);
        SetCustomDialogLook(source->FCustomDialogLook);
        SetFreezeDetection(source->FreezeDetection());
        SetFreezeTimeout(source->FFreezeTimeout);
        SetFreezeMessage(source->FFreezeMessage);
        SetSMTPFrom(source->FSMTPFrom);
        SetSMTPHost(source->FSMTPHost);
        SetSMTPPort(source->FSMTPPort);
        SetSMTPUserID(source->FSMTPUserID);
        SetSMTPPassword(source->FSMTPPassword);
        SetTerminateAction(source->FTerminateAction);
        SetShowTerminateButton(source->FShowTerminateButton);
        SetMaxLogEntries(source->FMaxLogEntries);
        SetTerminateButtonAfter(source->FTerminateButtonAfter);
        SetEmailAddresses(source->FEmailAddresses);
        SetEmailSubject(source->FEmailSubject);
        SetSendMethod(source->FSendMethod);
        SetLogItems(source->FLogItems);
        SetLogFilePath(source->FLogFilePath);
        SetEmailMessage(source->FEmailMessage);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTalvicModuleOptions::Write(TStream& s) const {
    // Field order and widths must match Read exactly. Write always emits the full current layout,
    // which Read takes in whole from version 450 on; FActive is not part of the record.
    PutBool(s, FReservedFlag);
    PutBool(s, FUseExceptionFilter);
    PutByte(s, FReportFlags);
    PutBool(s, FShowDialog);
    PutBool(s, FLogInMessageBody);
    PutBool(s, FSendWholeLog);
    PutBool(s, FAttachScreenshot);
    PutBool(s, FShowSendProgress);
    PutBool(s, FSaveLogFile);
    PutByte(s, FFirstTab);
    PutBool(s, FCustomDialogLook);
    PutBool(s, FFreezeDetection);
    PutU32(s, static_cast<uint32_t>(FFreezeTimeout));
    PutString(s, FFreezeMessage);
    PutString(s, FSMTPFrom);
    PutString(s, FSMTPHost);
    PutU16(s, FSMTPPort);
    PutString(s, FSMTPUserID);
    PutString(s, FSMTPPassword);
    PutByte(s, FTerminateAction);
    PutBool(s, FShowTerminateButton);
    PutU32(s, static_cast<uint32_t>(FMaxLogEntries));
    PutU32(s, static_cast<uint32_t>(FTerminateButtonAfter));
    PutString(s, FEmailAddresses);
    PutString(s, FEmailSubject);
    PutByte(s, FSendMethod);
    PutU32(s, FLogItems);
    PutString(s, FLogFilePath);
    PutU32(s, static_cast<uint32_t>(FFilterClasses.Count()));
    for (int i = 0; i < FFilterClasses.Count(); i++) {
        PutString(s, FFilterClasses.Strings(i));
        // A class without a matching message is written with an empty one, so the pairs stay
        // aligned for Read.
        PutString(s, i < FFilterMessages.Count() ? FFilterMessages.Strings(i) : std::string());
    }
    PutString(s, FEmailMessage);
    for (const auto& m : FMessages) PutString(s, m);
}

void TTalvicModuleOptions::Read(TStream& s, uint16_t version) {
    // Parsed into a scratch object first: a broken record changes nothing.
    TTalvicModuleOptions r(std::string(), false);
    r.FReservedFlag = GetBool(s);
    r.FUseExceptionFilter = GetBool(s);
    r.FReportFlags = GetByte(s);
    r.FShowDialog = GetBool(s);
    // Records before 450 store this flag with the opposite meaning.
    if (version < 450) r.FShowDialog = !r.FShowDialog;
    r.FLogInMessageBody = GetBool(s);
    if (version >= 450) {
        r.FSendWholeLog = GetBool(s);
        r.FAttachScreenshot = GetBool(s);
        r.FShowSendProgress = GetBool(s);
    }
    if (version > 400) {
        r.FSaveLogFile = GetBool(s);
        r.FFirstTab = GetByte(s);
    }
    if (version > 402) r.FCustomDialogLook = GetBool(s);
    if (version >= 420) {
        r.FFreezeDetection = GetBool(s);
        r.FFreezeTimeout = static_cast<int32_t>(GetU32(s));
        // Records before 422 store the timeout 1000 times larger: a stored 60000 becomes 60.
        if (version < 422) r.FFreezeTimeout /= 1000;
        r.FFreezeMessage = GetString(s);
    }
    if (version >= 450) r.FSMTPFrom = GetString(s);
    if (version >= 420) r.FSMTPHost = GetString(s);
    if (version >= 450) r.FSMTPPort = GetU16(s);
    if (version > 420) {
        r.FSMTPUserID = GetString(s);
        r.FSMTPPassword = GetString(s);
        r.FTerminateAction = GetByte(s);
    }
    r.FShowTerminateButton = GetBool(s);
    r.FMaxLogEntries = static_cast<int32_t>(GetU32(s));
    r.FTerminateButtonAfter = static_cast<int32_t>(GetU32(s));
    r.FEmailAddresses = GetString(s);
    r.FEmailSubject = GetString(s);
    r.FSendMethod = GetByte(s);
    // Before 450 the stored value only says whether sending was on. Any non-zero value becomes the
    // mail client when there is no SMTP host and the SMTP server when there is one.
    if (version < 450 && r.FSendMethod != 0) r.FSendMethod = r.FSMTPHost.empty() ? smMailClient : smSMTPServer;
    r.FLogItems = GetU32(s);
    // Records before 450 carry one extra byte here, which is read and dropped.
    if (version < 450) GetByte(s);
    r.FLogFilePath = GetString(s);
    uint32_t filters = GetU32(s);
    // Each filter needs at least two 4-byte lengths, so a count above an eighth of the bytes left
    // is rejected before any list grows.
    if (filters > static_cast<uint64_t>(Left(s)) / 8) throw EReadError("Option record filter count runs past its end");
    for (uint32_t i = 0; i < filters; i++) {
        r.FFilterClasses.Add(GetString(s));
        r.FFilterMessages.Add(GetString(s));
    }
    r.FEmailMessage = GetString(s);
    for (int i = 0; i < TalvicMessageCount; i++)
        if (MessageStored(i, version)) r.FMessages[i] = GetString(s);
    // Active keeps its current value, because Assign copies it back from the scratch object.
    r.FActive = FActive;  // not stored
    // Assign runs only after every field has parsed, so a record that fails partway leaves this
    // object unchanged and one notice covers the whole record.
    Assign(&r);
}

std::string TTalvicModuleOptions::LogFileName() const {
    // Example: with module "C:\App\Prog.exe", an empty path gives "C:\App\Prog.elf", "D:\Logs"
    // gives "D:\Logs\Prog.elf", and "D:\Logs\x.ELF" is used as given.
    if (FLogFilePath.empty()) return ChangeFileExt(FModulePath, ".elf");
    if (LowerCase(ExtractFileExt(FLogFilePath)) == ".elf") return FLogFilePath;
    std::string folder = FLogFilePath;
    // A path without a trailing separator is treated as a folder and gets a backslash appended.
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder + ChangeFileExt(ExtractFileName(FModulePath), "") + ".elf";
}

void TTalvicModuleOptionsEx::SetSharedBlockWriter(TSharedBlockWriter writer) { SharedBlockWriter() = std::move(writer); }
void TTalvicModuleOptionsEx::SetFreezeWatch(TFreezeWatch watch) { FreezeWatch() = std::move(watch); }

void TTalvicModuleOptionsEx::Changed() {
    auto& writer = SharedBlockWriter();
    // Without a writer installed, change notices are dropped.
    if (!writer) return;
    TMemoryStream record;
    // The record goes out behind a leading marker byte of 1, keyed by this module's path.
    uint8_t marker = 1;
    record.WriteBuffer(&marker, 1);
    Write(record);
    writer(ModulePath(), std::string(reinterpret_cast<const char*>(record.Memory()), record.Size()));
}

void TTalvicModuleOptionsEx::SetActive(bool value) {
    TTalvicModuleOptions::SetActive(value);
    // The watch is told to run only while both Active and FreezeDetection are on, and only for the
    // running module's options.
    if (IsRunningModuleOptions() && FreezeWatch()) FreezeWatch()(FActive && FFreezeDetection);
}

void TTalvicModuleOptionsEx::SetFreezeDetection(bool value) {
    TTalvicModuleOptions::SetFreezeDetection(value);
    if (IsRunningModuleOptions() && FreezeWatch()) FreezeWatch()(FActive && FFreezeDetection);
}

}  // namespace corvelle
