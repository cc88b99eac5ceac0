#include "console/error_recovery.h"

#include <chrono>
#include <string>
#include <thread>

#include "console/console.h"
#include "textio/text_files.h"

namespace kaldra {
namespace {

constexpr int kBlinkingGreen = 18;
constexpr int kYellow = 14;
constexpr int kRed = 4;
constexpr int kBlue = 1;

}  // namespace

const char* ErrorText(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

ErrorRecovery::ErrorRecovery(Console& console, FileTable& files)
    : console_(&console), files_(&files) {}

void ErrorRecovery::BeforeStep() {
  if (interruption_check_ != nullptr) interruption_check_();
  console_->Tick();
}

Recovery ErrorRecovery::Handle(const StepFailure& failure) {
  if (!installed_ || handling_) Fatal(failure);
  number_ = failure.number;
  handling_ = true;
  Recovery recovery = Recovery::kSkip;
  try {
    recovery = RunBranch(failure.number);
  } catch (const StepFailure& own_failure) {
    Fatal(own_failure);
  }
  handling_ = false;
  number_ = 0;
  return recovery;
}

void ErrorRecovery::ThreeBeeps() {
  for (int i = 0; i < 3; ++i) console_->Beep();
}

void ErrorRecovery::Prompt(int row, int col, const char* text) {
  console_->MoveCursor(row, col);
  console_->SetColour(kBlinkingGreen);
  console_->WriteLine(text);
  ThreeBeeps();
  console_->WaitForKey();
}

void ErrorRecovery::EndRun() {
  files_->CloseAll();
  throw ProgramEnd{0};
}

Recovery ErrorRecovery::RunBranch(int number) {
  switch (number) {
    case error::kOverflow:
    case error::kFileNotFound:
    case error::kBadFileNumber:
      return Recovery::kSkip;

    case error::kDiskNotReady:
    case error::kOutOfPaper:
      Prompt(23, 2, number == error::kDiskNotReady ? "CERRAR PALANCA DISCO Y PULSAR TECLA"
                                                   : "FALTA PAPEL IMPRESORA   PULSAR TECLA");
      console_->MoveCursor(23, 1);
      console_->SetColour(kYellow);
      console_->WriteLine(std::string(39, ' '));
      return Recovery::kRetry;

    case error::kDeviceFault:
    case error::kDeviceTimeout:
      Prompt(23, 1, "REVISAR IMPRESORA,DISCO Y PULSAR ESPACIO");
      console_->SetColour(kYellow);
      console_->MoveCursor(23, 1);
      console_->WriteLine(std::string(40, ' '));
      return Recovery::kRetry;

    case error::kDiskFull:
      // The prompt stays on row 23 and later output keeps blinking green.
      Prompt(23, 4, "DISCO LLENO PONER OTRO Y REPETIR COPIA");
      return Recovery::kRetry;

    case error::kPermissionDenied:
    case error::kPathFileAccess:
    case error::kPathNotFound: {
      console_->SetColour(kRed, kBlue);
      console_->MoveCursor(1, 1);
      console_->WriteLine("OCUPADO");
      ThreeBeeps();
      const auto key = console_->LookForKey();
      if (key && *key == KeyboardInput::kEsc) EndRun();
      console_->MoveCursor(1, 1);
      console_->WriteLine(std::string(7, ' '));
      return Recovery::kRetry;
    }

    default:
      console_->MoveCursor(22, 5);
      console_->Write("Error no capturado, remitir esta informacion al autor-Error");
      console_->WriteNumber(number);
      console_->LineEnd();
      EndRun();
  }
}

void ErrorRecovery::Fatal(const StepFailure& failure) {
  handling_ = true;
  try {
    console_->LineEnd();
    std::string message = ErrorText(failure.number);
    if (!failure.place.empty()) message += " in " + failure.place;
    console_->WriteLine(message);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the screen itself may be what failed
  }
  files_->CloseAllQuietly();
  try {
    if (console_->KeysAreInteractive()) {
      console_->LineEnd();
      console_->Write("Hit any key to return to system");
      console_->Sync();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      console_->DiscardTypedKeys();
      console_->WaitForKey();
      console_->LineEnd();
    }
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to report a failure to
  }
  throw ProgramEnd{0xFFFF};
}

}  // namespace kaldra
