#include "console/error_recovery.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "fake_console.h"
#include "scratch_dir.h"

namespace kaldra::testing {
namespace {

// A step that fails `times` times with `number`, then succeeds.
struct FlakyStep {
  int number;
  int times;
  int calls = 0;
  void operator()() {
    if (calls++ < times) throw StepFailure{number, "a test step"};
  }
};

TEST(ErrorRecovery, SkipsFileNotFoundBadFileAndOverflow) {
  for (const int number : {6, 52, 53}) {
    TestRun t;
    t.run.errors.Install();
    FlakyStep step{number, 1};
    EXPECT_FALSE(t.run.errors.Step(step));
    EXPECT_EQ(step.calls, 1);
    EXPECT_EQ(t.output.tones, 0);
    EXPECT_EQ(t.run.errors.CurrentNumber(), 0);
    EXPECT_FALSE(t.run.errors.Handling());
  }
}

TEST(ErrorRecovery, ASkippedAssignmentKeepsThePreviousValue) {
  TestRun t;
  t.run.errors.Install();
  float value = 3;
  t.run.errors.Step([&] {
    throw StepFailure{6, "x"};
    value = 4;  // NOLINT: never reached
  });
  EXPECT_EQ(value, 3);
}

TEST(ErrorRecovery, PromptsShowTheirTextBeepThriceWaitAndRetry) {
  const struct {
    int number;
    int row, col;
    const char* text;
    bool wiped;
  } cases[] = {
      {71, 23, 2, "CERRAR PALANCA DISCO Y PULSAR TECLA", true},
      {27, 23, 2, "FALTA PAPEL IMPRESORA   PULSAR TECLA", true},
      {24, 23, 1, "REVISAR IMPRESORA,DISCO Y PULSAR ESPACIO", true},
      {25, 23, 1, "REVISAR IMPRESORA,DISCO Y PULSAR ESPACIO", true},
      {61, 23, 4, "DISCO LLENO PONER OTRO Y REPETIR COPIA", false},
  };
  for (const auto& c : cases) {
    TestRun t;
    t.run.errors.Install();
    t.keyboard.keys = {'x'};  // any key answers, not only the one the prompt names
    // Record the screen while the prompt waits, before it is wiped.
    std::string shown_row;
    std::uint8_t shown_attribute = 0;
    t.keyboard.on_wait = [&] {
      shown_row = t.console.RowText(c.row);
      shown_attribute = t.console.At(c.row, c.col).attribute;
    };
    FlakyStep step{c.number, 1};
    EXPECT_TRUE(t.run.errors.Step(step));
    const std::string text = c.text;
    EXPECT_EQ(shown_row.substr(static_cast<std::size_t>(c.col - 1), text.size()), text) << c.number;
    EXPECT_EQ(shown_attribute, 0x82) << c.number;  // blinking green on black
    EXPECT_EQ(t.output.tones, 3);
    EXPECT_EQ(t.keyboard.waits, 1);
    EXPECT_EQ(step.calls, 2);
    EXPECT_EQ(t.console.CursorRow(), 24);
    EXPECT_EQ(t.console.CursorCol(), 1);
    if (c.wiped) {
      EXPECT_EQ(t.Row(23), "") << c.number;
      EXPECT_EQ(t.console.Foreground(), 14);
    } else {
      EXPECT_EQ(t.console.RowText(23).substr(3, text.size()), text);  // stays on screen
      EXPECT_EQ(t.console.Foreground(), 18);                          // later output blinks
    }
  }
}

TEST(ErrorRecovery, BusyCycleRetriesUntilTheStepSucceedsAndLeavesRedOnBlue) {
  TestRun t;
  t.run.errors.Install();
  t.keyboard.keys = {'a', 'b'};  // keys other than Esc are used up, one per cycle
  FlakyStep step{75, 2};
  EXPECT_TRUE(t.run.errors.Step(step));
  EXPECT_EQ(step.calls, 3);
  EXPECT_EQ(t.output.tones, 6);
  EXPECT_TRUE(t.keyboard.keys.empty());
  EXPECT_EQ(t.console.RowText(1).substr(0, 7), std::string(7, ' '));
  EXPECT_EQ(t.console.At(1, 1).attribute, 0x14);
  EXPECT_EQ(t.console.CursorRow(), 2);
  EXPECT_EQ(t.console.CursorCol(), 1);
  t.console.SetColour(18);  // a later foreground-only change keeps the blue background
  t.console.Clear();
  EXPECT_EQ(t.console.At(25, 80).attribute, 0x92);
}

TEST(ErrorRecovery, EscDuringABusyCycleEndsTheRunWithOcupadoShown) {
  for (const int number : {70, 75, 76}) {
    TestRun t;
    t.keyboard.keys = {'q', KeyboardInput::kEsc};
    FlakyStep step{number, 100};
    const int code = t.Ends([&](kaldra::Run& run) { run.errors.Step(step); });
    EXPECT_EQ(code, kExitGaveUp);
    EXPECT_EQ(step.calls, 2);  // Esc waited behind another key: one more cycle
    EXPECT_EQ(t.Row(1), "OCUPADO");
  }
}

TEST(ErrorRecovery, UnhandledNumbersWriteTheirMessageAndEndInOrder) {
  for (const int number : {62, 5, 67, 7, 57}) {
    TestRun t;
    const int code = t.Ends([&](kaldra::Run& run) { run.errors.Step(FlakyStep{number, 1}); });
    EXPECT_EQ(code, kExitNotRecovered);
    const std::string expected = "Error no capturado, remitir esta informacion al autor-Error " +
                                 std::to_string(number) + " ";
    EXPECT_EQ(t.console.RowText(22).substr(4, expected.size()), expected);
    EXPECT_EQ(t.console.CursorRow(), 23);
  }
}

TEST(ErrorRecovery, AFailureWhileHandlingIsFatal) {
  TestRun t;  // no key typed: the prompt's key wait itself fails
  const int code = t.Ends([&](kaldra::Run& run) { run.errors.Step(FlakyStep{71, 1}); });
  EXPECT_EQ(code, kExitGaveUp);  // no operator to answer: the run gives up
  bool found = false;
  for (int row = 1; row <= 25; ++row)
    found = found || t.Row(row).find("Input past end of file") == 0;
  EXPECT_TRUE(found);
}

TEST(ErrorRecovery, AFailureBeforeInstallationIsFatal) {
  TestRun t;
  try {
    t.run.errors.Step(FlakyStep{53, 1});
    FAIL() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0xFFFF);
  }
}

TEST(ErrorRecovery, FailedTestsCountAsHolding) {
  TestRun t;
  t.run.errors.Install();
  EXPECT_TRUE(t.run.errors.Test([]() -> bool { throw StepFailure{52, "x"}; }));
  EXPECT_FALSE(t.run.errors.Test([] { return false; }));
  // A loop test that fails enters the body for that iteration...
  EXPECT_TRUE(t.run.errors.LoopTest([]() -> bool { throw StepFailure{6, "x"}; }));
  // ...but a loop over a file that never opened ends at its test.
  EXPECT_FALSE(t.run.errors.LoopTest([]() -> bool { throw StepFailure{52, "x"}; }));
}

TEST(ErrorRecovery, AMissingFileIsSkippedThroughEveryStepThatUsesIt) {
  ScratchDir dir;
  ChangeDir in(dir.Path());
  TestRun t;
  t.run.errors.Install();
  t.run.steps.Open(t.run.control_file, "NOSUCH.CTL");
  EXPECT_FALSE(t.run.control_file.IsOpen());
  EXPECT_TRUE(t.run.steps.HoldsNoLine(t.run.control_file));  // 52, skipped: the test holds
  EXPECT_FALSE(t.run.steps.LinesLeft(t.run.control_file));   // the loop ends at its test
  std::string line = "kept";
  t.run.steps.ReadLine(t.run.control_file, line);
  EXPECT_EQ(line, "kept");
  t.run.steps.WriteLine(t.run.area_file, "nowhere");  // never created: nothing is written
  EXPECT_EQ(t.output.tones, 0);
}

}  // namespace
}  // namespace kaldra::testing
