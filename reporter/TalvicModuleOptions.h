// The reporter's option record of one module: defaults, the stored layout (format 460 and the
// older ones it reads), the message texts and the change notification.
// Portable: no platform headers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Classes.h"
#include "SysUtils.h"

namespace corvelle {

constexpr int TalvicMessageCount = 71;

// Bits of ReportFlags.
enum : uint8_t { rfSkipDuplicates = 1, rfAskReproduceSteps = 2 };

// Values of SendMethod.
enum : uint8_t { smNone = 0, smMailClient = 1, smSMTPServer = 2, smSMTPDirect = 3 };

const std::string& TalvicDefaultMessage(int index);

#define TALVIC_OPTION(Type, Name)                          \
public:                                                    \
    const Type& Name() const { return F##Name; }           \
    void Set##Name(const Type& value) {                    \
        F##Name = value;                                   \
        CheckChanged();                                    \
    }                                                      \
                                                           \
protected:                                                 \
    Type F##Name{}

class TTalvicModuleOptions : public TObject {
public:
    TTalvicModuleOptions(std::string modulePath, bool boundToModule);
    TTalvicModuleOptions(const TTalvicModuleOptions&) = delete;
    TTalvicModuleOptions& operator=(const TTalvicModuleOptions&) = delete;

    // Virtual operations, in their slot order.
    virtual void Changed() {}
    virtual void SetActive(bool value);
    virtual void SetFreezeDetection(bool value);
    // Copies every option, both filter lists and the messages inside one update bracket;
    // nothing to copy from raises EConvertError.
    virtual void Assign(const TTalvicModuleOptions* source);
    virtual void Reset();
    virtual void Write(TStream& stream) const;
    // Reads a record of the given format version; on a short or malformed record raises
    // EReadError and leaves the options as they were.
    virtual void Read(TStream& stream, uint16_t version = 460);

    void BeginUpdate() { FUpdateCount++; }
    void EndUpdate();

    bool Active() const { return FActive; }
    bool FreezeDetection() const { return FFreezeDetection; }
    const std::string& ModulePath() const { return FModulePath; }
    void SetModulePath(const std::string& path) { FModulePath = path; }
    bool BoundToModule() const { return FBoundToModule; }
    int UpdateCount() const { return FUpdateCount; }

    const TStringList& FilterClasses() const { return FFilterClasses; }
    const TStringList& FilterMessages() const { return FFilterMessages; }
    void AddFilter(const std::string& className, const std::string& message);
    void ClearFilters();

    // Message texts 0 to 70; an index outside that range gives "".
    const std::string& Message(int index) const;
    void SetMessage(int index, const std::string& text);

    bool SkipDuplicates() const { return (FReportFlags & rfSkipDuplicates) != 0; }
    bool AskReproduceSteps() const { return (FReportFlags & rfAskReproduceSteps) != 0; }

    // The log file of the module whose options these are: see LogFilePath.
    std::string LogFileName() const;

    // The module the program runs as: only its options announce their changes.
    static void SetRunningModule(const std::string& path);
    static const std::string& RunningModule();

    TALVIC_OPTION(bool, ReservedFlag);
    TALVIC_OPTION(bool, UseExceptionFilter);
    TALVIC_OPTION(uint8_t, ReportFlags);
    TALVIC_OPTION(bool, ShowDialog);
    TALVIC_OPTION(bool, LogInMessageBody);
    TALVIC_OPTION(bool, SendWholeLog);
    TALVIC_OPTION(bool, AttachScreenshot);
    TALVIC_OPTION(bool, ShowSendProgress);
    TALVIC_OPTION(bool, SaveLogFile);
    TALVIC_OPTION(uint8_t, FirstTab);
    TALVIC_OPTION(bool, CustomDialogLook);
    TALVIC_OPTION(int32_t, FreezeTimeout);
    TALVIC_OPTION(std::string, FreezeMessage);
    TALVIC_OPTION(std::string, SMTPFrom);
    TALVIC_OPTION(std::string, SMTPHost);
    TALVIC_OPTION(uint16_t, SMTPPort);
    TALVIC_OPTION(std::string, SMTPUserID);
    TALVIC_OPTION(std::string, SMTPPassword);
    TALVIC_OPTION(uint8_t, TerminateAction);
    TALVIC_OPTION(bool, ShowTerminateButton);
    TALVIC_OPTION(int32_t, MaxLogEntries);
    TALVIC_OPTION(int32_t, TerminateButtonAfter);
    TALVIC_OPTION(std::string, EmailAddresses);
    TALVIC_OPTION(std::string, EmailSubject);
    TALVIC_OPTION(uint8_t, SendMethod);
    TALVIC_OPTION(uint32_t, LogItems);
    TALVIC_OPTION(std::string, LogFilePath);
    TALVIC_OPTION(std::string, EmailMessage);

protected:
    // Runs the changed notification when no update is open and these are the running
    // module's own options.
    void CheckChanged();
    bool IsRunningModuleOptions() const;

    bool FActive = true;
    bool FFreezeDetection = false;

private:
    std::string FModulePath;
    bool FBoundToModule;
    int FUpdateCount = 0;
    TStringList FFilterClasses;
    TStringList FFilterMessages;
    std::array<std::string, TalvicMessageCount> FMessages;
};

#undef TALVIC_OPTION

// The options class used for every module and for the current options of a report. Changes
// to the running module's options are handed to the module's shared block, so that other
// modules of the process read them instead of the data block.
class TTalvicModuleOptionsEx : public TTalvicModuleOptions {
public:
    using TTalvicModuleOptions::TTalvicModuleOptions;

    // Receives 1 followed by the whole record, as the shared block stores it.
    using TSharedBlockWriter = std::function<void(const std::string& modulePath, const std::string& block)>;
    static void SetSharedBlockWriter(TSharedBlockWriter writer);
    // Starts (true) or stops (false) the freeze watchdog of the running module.
    using TFreezeWatch = std::function<void(bool run)>;
    static void SetFreezeWatch(TFreezeWatch watch);

    void Changed() override;
    void SetActive(bool value) override;
    void SetFreezeDetection(bool value) override;
};

}  // namespace corvelle
